"""The suite's tables: the samples of measure.py reduced to medians (ratios
and differences taken within each round first, then their median) and set
against the goals below. Nothing here starts a program."""
from harness import med

# The goals, one place for all of them: a figure's key, what it must be, and
# the text the table shows.
GOALS = {
    "start_vs_label": (lambda r: r <= 1.05, "≤ 1.05× bare QLabel"),
    "start_vs_peer": (lambda r: r < 1, "< peer"),
    "rss_vs_label": (lambda d: d <= 6, "≤ bare QLabel + 6 MB"),
    "music_worst": (lambda ms: ms <= 100, "≤ 100"),
    "skip_lines": (lambda v: v >= 970, "≥ 970"),
    "skip_vs_peer": (lambda r: r >= 1, "≥ peer"),
    "skip_cpu": (lambda ms: ms <= 0.5, "≤ 0.5, well below the 1 ms tick"),
    "idle_vs_bare": (lambda r: r <= 1.25, "≤ 1.25× bare"),
    "idle_vs_peer": (lambda r: r < 1, "< peer"),
    "skip_growth": (lambda d: d <= 2, "≤ +2 MB"),
    "cycles_growth": (lambda d: d <= 2, "≤ +2 MB after 10 cycles"),
    "latency": (lambda ms: ms <= 16, "≤ 16"),
    "pulse_own_vs_bare": (lambda r: r <= 1.25, "≤ 1.25× bare"),
    "pulse_sum_vs_peer": (lambda r: r <= 1, "≤ peer"),
}
MICRO = {"TxtNext_ScoreToken": ("TxtNext, a line with the score token (µs)", 50, 1),
         "TxtNext_SlotToken": ("TxtNext, a line with a slot token, which draws its picture (µs)", None, 1),
         "LayoutPass": ("layout pass with ten thumbnails at 1920×1080, board hidden (µs)", 10000, 0),
         "LayoutPassBoardShown": ("the same with the board shown: thumbnails stretched too (µs)", 10000, 0),
         "PicDraw600": ("PicDraw of a 600×600 GIF (µs)", 5000, 0),
         "Answer": ("one answer: score, labels, new state and picture (µs)", 5000, 0),
         "LinePaint": ("a new line and the window's repaint, offscreen (µs)", 16000, 0)}


def fmt(v, digits=1):
    return "—" if v is None else ("%.*f" % (digits, v))


def judge(goal, value):
    """The goal's text and whether the value meets it ("—" when unknown)."""
    if goal is None:
        return "", ""
    check, text = GOALS[goal]
    return text, "—" if value is None else ("yes" if check(value) else "**no**")


def pick(samples, prog, key):
    return [None if r.get(prog) is None else r[prog].get(key) for r in samples]


def per_round(samples, a, b, key, how):
    """The median over the rounds of how(a's figure, b's figure)."""
    return med([how(x, y) for x, y in zip(pick(samples, a, key), pick(samples, b, key))
                if x is not None and y])


def ratio(samples, a, b, key):
    return per_round(samples, a, b, key, lambda x, y: x / y)


def loads(samples):
    return med([r[p]["load"] for r in samples for p in r if isinstance(r[p], dict) and "load" in r[p]])


class Table:
    """A markdown table: a figure a row, its columns, a ratio, a goal, whether
    it holds, the median load average while it was taken."""

    def __init__(self, first, cols):
        self.first, self.cols, self.rows = first, cols, []

    def row(self, label, values, digits=1, ratio_text="", goal=None, judged=None, load=None):
        goal_text, holds = judge(goal, judged)
        self.rows.append([label] + [fmt(values.get(c), digits) for c in self.cols]
                         + [ratio_text, goal_text, holds, fmt(load, 1)])

    def text(self, names):
        head = [self.first] + [names[c] for c in self.cols] + ["ratio (median of the rounds')", "goal", "holds",
                                                                "load"]
        out = "| " + " | ".join(head) + " |\n|---|" + "---:|" * (len(self.cols) + 1) + "---|---|---:|\n"
        return out + "".join("| " + " | ".join(r) + " |\n" for r in self.rows)


NAMES = {"ours": "mokero", "label": "bare QLabel", "xlib": "bare Xlib window", "peer": "onscripter",
         "bare": "bare Qt window + 1 ms timer", "lazy": "mokero, lazy binding", "norelro": "mokero, -z now, no relro"}


def times(r, digits=2, against=""):
    return "" if r is None else "%.*f×%s" % (digits, r, against)


def start_table(rounds, variants=()):
    """Start-up and memory after it, per output."""
    t = Table("start-up", ["ours"] + [v for v, _ in variants] + ["label", "xlib", "peer"])
    for out, label in (("dummy", "SDL's dummy driver"), ("pulse", "PulseAudio null sink")):
        rs = [r[out] for r in rounds if out in r]
        if not rs:
            continue
        vals = {p: med(pick(rs, p, "start")) for p in t.cols}
        la = loads(rs)
        vs_label = ratio(rs, "ours", "label", "start")
        t.row("fork to the first text on screen (ms), %s" % label, vals, 1, times(vs_label, 2, " QLabel"),
              "start_vs_label", vs_label, la)
        vs_peer = ratio(rs, "ours", "peer", "start")
        t.row("the same, against the peer", {}, 1, times(vs_peer, 2, " peer"), "start_vs_peer", vs_peer, la)
        t.row("the same, against the Xlib floor", {}, 1, times(ratio(rs, "ours", "xlib", "start"), 2, " Xlib"),
              None, None, la)
        for v, _ in variants:
            t.row("%s against the game as linked now" % NAMES[v], {}, 1,
                  times(ratio(rs, v, "ours", "start"), 3), None, None, la)
        more = per_round(rs, "ours", "label", "rss", lambda x, y: x - y)
        t.row("resident memory 1 s after the first text (MB), %s" % label,
              {p: med(pick(rs, p, "rss")) for p in t.cols}, 1, "" if more is None else "%+.1f MB" % more,
              "rss_vs_label", more, la)
    music = [r.get("music") for r in rounds if r.get("music") is not None]
    worst = max(music, default=None)
    t.row("first text on screen to the music's first sample (ms; SDL's disk driver; the worst %s)" % fmt(worst),
          {"ours": med(music)}, 1, "", "music_worst", worst, None)
    return t.text(NAMES)


def page_table(runs, cycles=None, latency=None, mic=None):
    """The figures of the first page and the skip, in-process ones after."""
    t = Table("figure", ["ours", "bare", "label", "peer"])
    la = loads(runs)

    def m(prog, key):
        return med(pick(runs, prog, key))

    lines = m("ours", "lines_per_s")
    t.row("skip mode, the script's lines gone through on screen per second (peer: its skip key)",
          {"ours": lines, "peer": m("peer", "lines_per_s")}, 0, "", "skip_lines", lines, la)
    vs_peer = ratio(runs, "ours", "peer", "lines_per_s")
    t.row("the same, against the peer", {}, 0, times(vs_peer, 2, " peer"), "skip_vs_peer", vs_peer, la)
    t.row("skip mode, the text area's frames seen on screen per second",
          {"ours": m("ours", "frames_per_s"), "peer": m("peer", "frames_per_s")}, 0, "", None, None, la)
    cpu = m("ours", "cpu_per_line_ms")
    t.row("skip mode, the main thread's CPU per line (ms)", {"ours": cpu, "peer": m("peer", "cpu_per_line_ms")},
          3, "", "skip_cpu", cpu, la)
    t.row("an empty 1 ms Qt timer meanwhile: its ticks per second", {"bare": m("timer", "ticks_per_s")}, 0, "",
          None, None, la)
    idle = {"ours": m("ours", "idle"), "bare": m("bare", "idle"), "peer": m("peer", "idle")}
    vs_bare = ratio(runs, "ours", "bare", "idle")
    t.row("idle CPU at a page end, music looping (% of a core)", idle, 2, times(vs_bare, 2, " bare"),
          "idle_vs_bare", vs_bare, la)
    vs_peer = ratio(runs, "ours", "peer", "idle")
    t.row("the same, against the peer", {}, 2, times(vs_peer, 2, " peer"), "idle_vs_peer", vs_peer, la)
    t.row("idle CPU of the bare window without a timer (%)", {"bare": m("bare", "idle_bare")}, 2, "", None, None,
          la)
    more = per_round(runs, "ours", "label", "rss_page", lambda x, y: x - y)
    t.row("resident memory after the first page (MB)",
          {"ours": m("ours", "rss_page"), "bare": m("bare", "rss_page"), "label": m("label", "rss_page"),
           "peer": m("peer", "rss_page")}, 1, "" if more is None else "%+.1f MB QLabel" % more, "rss_vs_label",
          more, la)
    grown = med([r["ours"]["rss_skip"] - r["ours"]["rss_page"] for r in runs
                 if r.get("ours", {}).get("rss_skip") is not None and r["ours"].get("rss_page") is not None])
    t.row("resident memory after the 10,000-line skip (MB)",
          {"ours": m("ours", "rss_skip"), "bare": m("bare", "rss_timer"), "peer": m("peer", "rss_skip")}, 1,
          "" if grown is None else "%+.1f MB" % grown, "skip_growth", grown, la)
    if cycles:
        c = cycles
        t.row("in-process, bundled game: resident memory at the first page (MB)", {"ours": c.get("rss_first_mb")},
              1, "", None, None, c.get("load"))
        t.row("in-process: after the first game cycle (MB)", {"ours": c.get("rss_cycle1_mb")}, 1, "", None, None,
              c.get("load"))
        t.row("in-process: after 10 game cycles (MB)", {"ours": c.get("rss_cycle10_mb")}, 1, "", None, None,
              c.get("load"))
        growth = None if c.get("rss_last_mb") is None or c.get("rss_cycle10_mb") is None else \
            c["rss_last_mb"] - c["rss_cycle10_mb"]
        t.row("in-process: after 100 game cycles (MB; peak %s)" % fmt(c.get("rss_peak_mb")),
              {"ours": c.get("rss_last_mb")}, 1, "", "cycles_growth", growth, c.get("load"))
    if latency:
        lat = med([x.get("latency_ms") for x in latency])
        t.row("press on the text area to the new line painted (ms; p90 %s)"
              % fmt(med([x.get("latency_p90_ms") for x in latency]), 2), {"ours": lat}, 2, "", "latency", lat,
              med([x.get("load") for x in latency]))
    if mic:
        for key, (name, goal, digits) in MICRO.items():
            v = mic.get(key)
            text, holds = ("", "") if goal is None else ("≤ %d" % goal, "—" if v is None else
                                                            ("yes" if v <= goal else "**no**"))
            t.rows.append([name, fmt(v, digits), "—", "—", "—", "", text, holds, fmt(mic.get("load"), 1)])
    names = dict(NAMES, bare="bare Qt window (idle: + 1 ms timer)")
    return t.text(names)


def pulse_table(runs):
    """Idle through the sound server: medians of each figure, and the
    medians of the ratios taken within each run."""
    base = med([r["server"] for r in runs]) or 0.0

    def figures(r, server):
        if r is None:
            return None
        added = r["server"] - server
        return dict(r, added=added, sum=r["own"] + added)

    per = [{p: figures(r.get(p), r["server"]) for p in ("ours", "bare", "peer")} for r in runs]
    fig = {p: {k: med(pick(per, p, k)) for k in ("own", "added", "sum", "wakeups", "audio", "buffer")}
           for p in ("ours", "bare", "peer")}
    fig["bare"].update(added=0.0, sum=fig["bare"]["own"], wakeups=None, audio=None, buffer=None)
    own = ratio(per, "ours", "bare", "own")
    both = per_round(per, "ours", "peer", "sum", lambda x, y: x / y if y > 0 else None)
    sound = med([(r["ours"]["audio"] + r["ours"]["added"]) / (r["peer"]["audio"] + r["peer"]["added"])
                 for r in per if r.get("peer") and r["peer"]["audio"] + r["peer"]["added"] > 0])
    la = loads(runs)
    t = Table("idle at a page end, music looping, through PulseAudio", ["ours", "bare", "peer"])
    for label, key, digits, r, goal in (
            ("the program's own CPU (% of a core)", "own", 2, times(own, 2, " bare"), "pulse_own_vs_bare"),
            ("of which its audio thread", "audio", 2, None, None),
            ("added to the sound server's CPU", "added", 2, None, None),
            ("the program and the server together", "sum", 2, times(both, 2, " peer"), "pulse_sum_vs_peer"),
            ("audio thread wake-ups per second", "wakeups", 0, None, None),
            ("stream buffer the server reports (ms)", "buffer", 1, None, None)):
        judged = own if key == "own" else both if key == "sum" else None
        t.row(label, {p: fig[p][key] for p in t.cols}, digits, r or "", goal, judged, la)
    o, p = fig["ours"], fig["peer"]
    return t.text(NAMES) + (
        "\nWhat the sound costs (the audio thread and the server's share): %s against %s, %s the peer's. "
        "The server alone, with no stream: %s %% of a core.\n"
        % (fmt(None if o["audio"] is None else o["audio"] + o["added"], 2),
           fmt(None if p["audio"] is None else p["audio"] + p["added"], 2), times(sound), fmt(base, 2)))
