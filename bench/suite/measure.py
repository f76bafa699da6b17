"""The suite's measurements: each run gives raw samples, one a program and a
round, with the machine's load average beside each; nothing here formats or
judges them (report.py does). Programs are measured in turns within a
round, so that all of them see the same load."""
import os
import subprocess
import time

from games import LINES, PEER, line_text
from harness import FirstSound, Program, idle_cpu, load, main_thread_ns, ms, pulse_idle, rss_mb, server_idle


class Suite:
    """What every measurement needs: the screen, its watcher, the sound
    server (or None), the programs built and the games written."""

    def __init__(self, display, watcher, pulse, exe, ours_dir, peer_dir, geo, variants=()):
        self.d, self.w, self.pulse, self.exe = display, watcher, pulse, exe
        self.ours_dir, self.peer_dir, self.geo = ours_dir, peer_dir, geo
        tx, ty, tw, th = geo["text"]
        self.text_look = dict(dark=20, light=tw * th // 2)
        self.variants = variants  # extra builds of the game: (name, executable in ours_dir)

    def window(self):
        """The game's window on the screen, and the text's first line in it,
        for the Xlib floor."""
        tx, ty, tw, th = self.geo["text"]
        x, y, w, h = self.geo["window"]
        return [str(v) for v in (x, y, w, h, tx - x + 4, ty - y + th // 3)]

    def programs(self, with_variants=False):
        """Start-up's programs: name, argv, folder, region watched, what the
        region must show."""
        ours = os.path.join(self.ours_dir, "mokero")
        progs = [("ours", [ours], self.ours_dir, self.geo["text"], self.text_look)]
        if with_variants:
            progs += [(name, [os.path.join(self.ours_dir, exe)], self.ours_dir, self.geo["text"], self.text_look)
                      for name, exe in self.variants]
        progs += [("label", [self.exe["bench_label"], line_text(1)], None, self.geo["text"], self.text_look),
                  ("xlib", [self.exe["bench_xlib"]] + self.window(), None, self.geo["text"], dict(dark=20))]
        if self.peer_dir:
            progs.append(("peer", [PEER, "--window", "-r", self.peer_dir], self.peer_dir, (0, 0, 800, 600),
                          dict(light=30)))
        return progs

    def env(self, out, name):
        if out == "pulse":
            return self.pulse.client_env(self.d.env, sdl1=name == "peer")
        return self.d.env


def start_round(s, index, with_variants=False, settle_s=1.0):
    """One round of start-ups: every program with each output (SDL's dummy
    driver, and the sound server when there is one), from the fork to the
    first text pixels read from the X server, and its resident memory
    `settle_s` later; the order of the programs turns by one each round.
    Then the game once more on SDL's disk driver: its music's first sample
    after the first line."""
    progs = s.programs(with_variants)
    k = index % len(progs)
    progs = progs[k:] + progs[:k]
    out = {}
    for output in ["dummy"] + (["pulse"] if s.pulse else []):
        got = out[output] = {}
        for name, argv, cwd, region, look in progs:
            la = load()
            prog = Program(argv, s.env(output, name), cwd=cwd)
            try:
                start = ms(s.w.wait(region, **look), prog.t0)
                time.sleep(settle_s)
                got[name] = {"start": start, "rss": rss_mb(prog.p.pid), "load": la}
            finally:
                prog.stop()
    capture = os.path.join(os.path.dirname(s.ours_dir), "first-sound.raw")
    if os.path.exists(capture):
        os.remove(capture)
    watch = FirstSound(capture)
    watch.start()
    prog = Program([os.path.join(s.ours_dir, "mokero")],
                   dict(s.d.env, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=capture), cwd=s.ours_dir)
    try:
        shown = s.w.wait(s.geo["text"], **s.text_look)
        time.sleep(1.0)
        out["music"] = None if shown is None or watch.at is None else (watch.at - shown) / 1e6
    finally:
        watch.stop = True
        prog.stop()
    return out


def skip_ours(s, prog):
    """The game's skip from its first page end: a right click on the text
    area, to the choice panel on the screen. Lines per second are the
    script's lines the screen has gone through (the click shows line 5,
    the panel comes after the last), frames the text area's changes seen on
    the screen, CPU the main thread's per line."""
    tx, ty, tw, th = s.geo["text"]
    cpu0 = main_thread_ns(prog.p.pid)
    clicked = s.w.click(tx + tw // 2, ty + th // 2, 3)
    done, frames = s.w.frames(s.geo["text"], s.geo["choice"], dark=100)
    cpu1 = main_thread_ns(prog.p.pid)
    if done is None:
        return {}
    seconds = (done - clicked) / 1e9
    return {"lines_per_s": (LINES - 4) / seconds, "frames_per_s": frames / seconds,
            "cpu_per_line_ms": None if cpu0 is None or cpu1 is None else (cpu1 - cpu0) / 1e6 / (LINES - 4)}


def skip_peer(s, prog):
    """The peer's skip: its `s` key (to the next choice, here the end), to
    its white screen after the last line."""
    region = (0, 0, 800, 600)
    cpu0 = main_thread_ns(prog.p.pid)
    pressed = s.w.key("s")
    done, frames = s.w.frames(region, region, light=800 * 600 * 3 // 4)
    cpu1 = main_thread_ns(prog.p.pid)
    if done is None:
        return {}
    seconds = (done - pressed) / 1e9
    return {"lines_per_s": (LINES - 4) / seconds, "frames_per_s": frames / seconds,
            "cpu_per_line_ms": None if cpu0 is None or cpu1 is None else (cpu1 - cpu0) / 1e6 / (LINES - 4)}


def page_run(s, idle_s):
    """One run of the page figures, the programs in turns: at the first
    page end, resident memory and idle CPU with the music looping (the bare
    window: with and without a 1 ms timer), then the skip and the memory
    after it; and how often an empty 1 ms Qt timer ticks meanwhile."""
    out = {}
    prog = Program([os.path.join(s.ours_dir, "mokero")], s.d.env, cwd=s.ours_dir)
    try:
        la = load()
        s.w.wait(s.geo["text"], **s.text_look)
        time.sleep(1.0)  # the first page has ended (four lines, 100 ms apart)
        r = {"load": la, "rss_page": rss_mb(prog.p.pid), "idle": idle_cpu(prog.p.pid, idle_s)}
        r.update(skip_ours(s, prog))
        time.sleep(0.5)
        r["rss_skip"] = rss_mb(prog.p.pid)
        out["ours"] = r
    finally:
        prog.stop()
    ref = s.exe["bench_reference"]
    r = {"load": load()}
    for timer, key in ((False, "idle_bare"), (True, "idle")):
        prog = Program([ref] + (["--timer"] if timer else []) + [line_text(1)], s.d.env)
        try:
            s.w.wait(s.geo["text"], **s.text_look)
            time.sleep(1.0)
            r[key] = idle_cpu(prog.p.pid, idle_s)
            r["rss_timer" if timer else "rss_page"] = rss_mb(prog.p.pid)
        finally:
            prog.stop()
    out["bare"] = r
    prog = Program([s.exe["bench_label"], line_text(1)], s.d.env)
    try:
        s.w.wait(s.geo["text"], **s.text_look)
        time.sleep(1.0)
        out["label"] = {"load": load(), "rss_page": rss_mb(prog.p.pid)}
    finally:
        prog.stop()
    if s.peer_dir:
        region = (0, 0, 800, 600)
        prog = Program([PEER, "--window", "-r", s.peer_dir], s.d.env, cwd=s.peer_dir)
        try:
            la = load()
            s.w.wait(region, light=30)
            time.sleep(1.0)
            r = {"load": la, "rss_page": rss_mb(prog.p.pid), "idle": idle_cpu(prog.p.pid, idle_s)}
            r.update(skip_peer(s, prog))
            time.sleep(0.5)
            r["rss_skip"] = rss_mb(prog.p.pid)
            out["peer"] = r
        finally:
            prog.stop()
    ticks = subprocess.run([ref, "--ticks", "2", line_text(1)], env=s.d.env, capture_output=True, text=True,
                           timeout=60)
    out["timer"] = {"ticks_per_s": key_values(ticks.stdout).get("ticks_per_s"), "load": load()}
    return out


def pulse_run(s, idle_s):
    """Idle at a page end, the music looping, through the server: the game,
    the bare window with its 1 ms timer and the peer, in turns, and the
    server alone."""
    progs = [("ours", [os.path.join(s.ours_dir, "mokero")], s.ours_dir, s.geo["text"], s.text_look),
             ("bare", [s.exe["bench_reference"], "--timer", line_text(1)], None, s.geo["text"], s.text_look)]
    if s.peer_dir:
        progs.append(("peer", [PEER, "--window", "-r", s.peer_dir], s.peer_dir, (0, 0, 800, 600), dict(light=30)))
    out = {}
    for name, argv, cwd, region, look in progs:
        prog = Program(argv, s.env("pulse", name), cwd=cwd)
        try:
            s.w.wait(region, **look)
            time.sleep(1.0)
            out[name] = dict(pulse_idle(prog.p.pid, s.pulse, idle_s), load=load())
        finally:
            prog.stop()
        time.sleep(0.5)  # the server settles after the stream has gone
    out["server"] = server_idle(s.pulse, idle_s)
    return out


# ---- in-process figures ----

def key_values(out):
    vals = {}
    for line in out.splitlines():
        parts = line.split()
        if len(parts) % 2 == 0 and parts and not parts[0].startswith("error"):
            for k, v in zip(parts[::2], parts[1::2]):
                try:
                    vals[k] = float(v)
                except ValueError:
                    pass
    return vals


def game_mode(exe, env, args, timeout=600):
    """One of bench_game's modes: its figures, with the load at its start."""
    la = load()
    r = subprocess.run([exe] + args, env=env, capture_output=True, text=True, timeout=timeout)
    return dict(key_values(r.stdout), load=la)


def micro(exe, repetitions):
    """The micro-benchmarks' medians, in microseconds."""
    import json
    env = dict(os.environ)
    env.pop("QT_QPA_PLATFORM", None)
    la = load()
    r = subprocess.run([exe, "--benchmark_format=json", "--benchmark_repetitions=%d" % repetitions,
                        "--benchmark_report_aggregates_only=true"],
                       env=env, capture_output=True, text=True, timeout=900)
    out = {"load": la}
    for b in json.loads(r.stdout)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[b["time_unit"]]
            out[b["run_name"]] = b["real_time"] * scale
    return out
