#!/usr/bin/env python3
"""The benchmark suite: the game beside a bare Qt window and a peer engine.

usage: run.py BUILD_DIR [--runs N] [--quick] [--markdown FILE]

BUILD_DIR holds a build of the game with the benchmarks (mokero,
bench/suite/*). Every program runs on one private Xvfb screen, one after the
other within each run, so that all three see the same load; the table gives
the median of the runs. The peer is Debian's onscripter running a minimal
game written here: the same long text script, the same picture and the same
looping WAV as the game's minimal data folder.
"""
import argparse
import datetime
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
SCREEN = (1366, 768)
LINES = 10000
PEER = "/usr/games/onscripter"


def line_text(i):
    return "これは長い台本の %d 行目です。" % i


# ---- the minimal games ----

def write_tone(path, seconds=5.0):
    """A looping WAV in the bundled music's format: 16-bit mono, 22.05 kHz."""
    import math
    import struct
    rate = 22050
    frames = b"".join(struct.pack("<h", int(6000 * math.sin(2 * math.pi * 440 * i / rate)))
                      for i in range(int(rate * seconds)))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(frames)


def write_our_game(root, mokero, wav):
    """The game's executable beside a data folder: the long script as the
    opening, the bundled 600 x 600 pictures, the looping WAV."""
    folder = os.path.join(root, "mokero")
    os.makedirs(os.path.join(folder, "txt"))
    shutil.copytree(os.path.join(REPO, "data", "img"), os.path.join(folder, "img"))
    shutil.copy2(mokero, folder)
    # The sound output is a module the game loads from beside itself.
    module = os.path.join(os.path.dirname(mokero), "libmokero-audio.so")
    if os.path.exists(module):
        shutil.copy2(module, folder)
    shutil.copy2(wav, os.path.join(folder, "bgm.wav"))
    with open(os.path.join(folder, "txt", "opn.txt"), "wb") as f:
        f.write("".join(line_text(i) + "\r\n" for i in range(1, LINES + 1)).encode("cp932"))
    return folder


def peer_font():
    for path in ("/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
                 "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf",
                 "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"):
        if os.path.exists(path):
            return path
    return None


def write_peer_game(root, wav):
    """The same game for the peer: four lines to a page, each page waiting
    for a click, the picture and the music; a white screen after the last
    line tells the watcher that a skip has run through."""
    folder = os.path.join(root, "peer")
    os.makedirs(folder)
    shutil.copy2(os.path.join(REPO, "data", "img", "ttl.gif"), os.path.join(folder, "pic.gif"))
    shutil.copy2(wav, os.path.join(folder, "bgm.wav"))
    os.symlink(peer_font(), os.path.join(folder, "default.ttf"))
    script = [";mode800", "*define", "game", "*start", 'bgm "bgm.wav"',
              'lsp 1,":c;pic.gif",100,0', "print 1", "!s0"]
    for i in range(1, LINES + 1):
        script.append(line_text(i) + ("\\" if i % 4 == 0 else ""))
    script += ["csp -1", "bg white,1", "click", "end"]
    with open(os.path.join(folder, "0.txt"), "wb") as f:
        f.write("".join(l + "\r\n" for l in script).encode("cp932"))
    return folder


# ---- the screen ----

def round_half_even(x):
    return round(x)


def game_geometry():
    """Where the game's window (and the reference window) lies on the screen,
    and its text area and choice panel, by the game's own layout rules."""
    sw, sh = SCREEN
    h = round(sh * 15 / 10 * 8 / 15)
    w = round(round_half_even(h * 15 / 6) * 8 / 15)
    x = int((sw * 15 - w * 15) / 2 / 15 + 0.5)
    y = int((sh * 15 - h * 15) / 2 / 15 + 0.5)

    def edge(tenths, px, units):
        return (2 * tenths * px + units) // (2 * units)

    def cell(left, top, width, height):
        x0, x1 = edge(1 + left, w, 82), edge(1 + left + width, w, 82)
        y0, y1 = edge(1 + top, h, 62), edge(1 + top + height, h, 62)
        return (x + x0, y + y0, x1 - x0, y1 - y0)

    return {"text": cell(0, 40, 80, 20), "choice": cell(60, 0, 20, 60)}


class Display:
    def __init__(self):
        r, w = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", "%dx%dx24" % SCREEN, "-nolisten", "tcp", "-br"],
            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        with os.fdopen(r) as f:
            self.name = ":" + f.readline().strip()
        self.env = dict(os.environ, DISPLAY=self.name, SDL_AUDIODRIVER="dummy",
                        XDG_RUNTIME_DIR=tempfile.mkdtemp(prefix="mokero-bench-xdg-"))
        self.env.pop("QT_QPA_PLATFORM", None)

    def close(self):
        self.xvfb.terminate()
        self.xvfb.wait()


class Pulse:
    """A PulseAudio daemon of the suite's own with a null sink, as on a Debian
    desktop (the sink at the daemon's default rate, 44.1 kHz), for the
    programs to play through; its socket and state live in a folder of its
    own. CPU figures are read from its threads like the programs'."""

    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="mokero-bench-pulse-")
        for sub in ("home", "run", "state"):
            os.makedirs(os.path.join(self.dir, sub), mode=0o700)
        self.server = "unix:%s/native" % self.dir
        env = dict(os.environ, HOME=os.path.join(self.dir, "home"), XDG_RUNTIME_DIR=os.path.join(self.dir, "run"),
                   XDG_CONFIG_HOME=os.path.join(self.dir, "home"), PULSE_STATE_PATH=os.path.join(self.dir, "state"),
                   PULSE_RUNTIME_PATH=os.path.join(self.dir, "run"))
        env.pop("PULSE_SERVER", None)
        self.p = subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "--realtime=no",
             "--high-priority=no", "--log-level=error",
             "--load=module-native-protocol-unix auth-anonymous=1 socket=%s/native" % self.dir,
             "--load=module-null-sink sink_name=bench"],
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(300):
            if self.pactl("info") is not None:
                return
            time.sleep(0.05)
        sys.exit("the PulseAudio daemon did not start")

    def pactl(self, *args):
        r = subprocess.run(["pactl", "--server=" + self.server] + list(args), capture_output=True, text=True)
        return r.stdout if r.returncode == 0 else None

    def client_env(self, env, sdl1=False):
        """`env` changed so that SDL plays through this server (SDL 1.2 calls
        the driver by another name)."""
        out = dict(env, SDL_AUDIODRIVER="pulse" if sdl1 else "pulseaudio", PULSE_SERVER=self.server,
                   PULSE_COOKIE=os.path.join(self.dir, "cookie"))
        out.pop("PULSE_LATENCY_MSEC", None)
        return out

    def buffer_ms(self, pid):
        """The stream buffer the server reports for the program's playback
        streams, in ms (the largest if there are several)."""
        out, found, latency = self.pactl("list", "sink-inputs") or "", [], None
        for line in out.splitlines() + ["Sink Input #end"]:
            line = line.strip()
            if line.startswith("Sink Input #"):
                latency = None
            elif line.startswith("Buffer Latency:"):
                latency = int(line.split()[2]) / 1000.0
            elif line == 'application.process.id = "%d"' % pid and latency is not None:
                found.append(latency)
        return max(found) if found else None

    def close(self):
        self.p.terminate()
        self.p.wait()
        shutil.rmtree(self.dir, ignore_errors=True)


class Watcher:
    def __init__(self, exe, env):
        self.p = subprocess.Popen([exe], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, env=env)
        if self.p.stdout.readline().strip() != "ready":
            sys.exit("screenwatch did not start")

    def cmd(self, line):
        self.p.stdin.write(line + "\n")
        self.p.stdin.flush()
        return self.p.stdout.readline().split()

    def wait(self, region, timeout_ms=20000, every=1, dark=0, light=0):
        x, y, w, h = region
        r = self.cmd("wait x=%d y=%d w=%d h=%d dark=%d light=%d timeout=%d every=%d"
                     % (x, y, w, h, dark, light, timeout_ms, every))
        return int(r[1]) if r[0] == "ok" else None

    def click(self, x, y, button=1):
        return int(self.cmd("click x=%d y=%d button=%d" % (x, y, button))[1])

    def key(self, name):
        return int(self.cmd("key name=%s" % name)[1])

    def close(self):
        self.cmd("quit")
        self.p.wait()


# ---- one process ----

def cpu_ns(pid):
    """CPU time of every thread of the process so far, in nanoseconds."""
    total = 0
    try:
        for tid in os.listdir("/proc/%d/task" % pid):
            try:
                with open("/proc/%d/task/%s/schedstat" % (pid, tid)) as f:
                    total += int(f.read().split()[0])
            except (OSError, ValueError):
                pass
    except OSError:
        pass
    return total


def thread_stats(pid):
    """Each of the process's threads other than the main one, so far:
    {tid: (name, waits in poll, context switches, CPU ns)}."""
    out = {}
    try:
        for tid in os.listdir("/proc/%d/task" % pid):
            if int(tid) == pid:
                continue
            try:
                base = "/proc/%d/task/%s/" % (pid, tid)
                with open(base + "status") as f:
                    fields = dict(l.split(":", 1) for l in f if ":" in l)
                with open(base + "wchan") as f:
                    polls = "poll" in f.read()
                with open(base + "schedstat") as f:
                    cpu = int(f.read().split()[0])
                out[tid] = (fields["Name"].strip(), polls,
                            int(fields["voluntary_ctxt_switches"]) + int(fields["nonvoluntary_ctxt_switches"]), cpu)
            except (OSError, ValueError, KeyError):
                pass
    except OSError:
        pass
    return out


def audio_thread(before, after, seconds):
    """Wake-ups per second and CPU (% of a core) of the audio thread between
    two thread_stats(): SDL 2's, which it names; SDL 1.2 names none, and its
    audio thread is the one that waits in poll() on the server's socket (its
    timer thread sleeps in nanosleep)."""
    threads = [(name, polls, n - before[tid][2], cpu - before[tid][3])
               for tid, (name, polls, n, cpu) in after.items() if tid in before]
    audio = [t for t in threads if t[0].startswith("SDLAudio")] or [t for t in threads if t[1]]
    return sum(t[2] for t in audio) / seconds, 100.0 * sum(t[3] for t in audio) / 1e9 / seconds


def pulse_idle(pid, pulse, seconds):
    """Idle figures of one program playing through the server: its own CPU
    and the server's (% of a core), its audio thread's wake-ups per second
    and CPU, and the stream buffer the server reports."""
    c0, s0, a0, t0 = cpu_ns(pid), cpu_ns(pulse.p.pid), thread_stats(pid), time.monotonic_ns()
    time.sleep(seconds)
    c1, s1, a1, t1 = cpu_ns(pid), cpu_ns(pulse.p.pid), thread_stats(pid), time.monotonic_ns()
    wakeups, audio_cpu = audio_thread(a0, a1, (t1 - t0) / 1e9)
    return {"own": 100.0 * (c1 - c0) / (t1 - t0), "server": 100.0 * (s1 - s0) / (t1 - t0),
            "wakeups": wakeups, "audio": audio_cpu, "buffer": pulse.buffer_ms(pid)}


def server_idle(pulse, seconds):
    """The server's own CPU with no program playing: what each program adds
    is measured above this."""
    s0, t0 = cpu_ns(pulse.p.pid), time.monotonic_ns()
    time.sleep(seconds)
    return 100.0 * (cpu_ns(pulse.p.pid) - s0) / (time.monotonic_ns() - t0)


def rss_mb(pid):
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) / 1024
    except OSError:
        pass
    return None


def idle_cpu(pid, seconds):
    c0, t0 = cpu_ns(pid), time.monotonic_ns()
    time.sleep(seconds)
    c1, t1 = cpu_ns(pid), time.monotonic_ns()
    return 100.0 * (c1 - c0) / (t1 - t0)


class Program:
    def __init__(self, argv, env, cwd=None):
        self.t0 = time.monotonic_ns()
        self.p = subprocess.Popen(argv, env=env, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def stop(self):
        if self.p.poll() is None:
            self.p.send_signal(signal.SIGTERM)
            try:
                self.p.wait(5)
            except subprocess.TimeoutExpired:
                self.p.kill()
                self.p.wait()


def ms(t_ns, since_ns):
    return None if t_ns is None else (t_ns - since_ns) / 1e6


def start_once(d, w, argv, region, cwd=None, dark=0, light=0):
    """Start-up alone: the program is ended as soon as its first line shows."""
    prog = Program(argv, d.env, cwd=cwd)
    try:
        return ms(w.wait(region, dark=dark, light=light), prog.t0)
    finally:
        time.sleep(0.2)
        prog.stop()


def run_starts(d, w, ours_dir, ref, peer_dir, geo, results, times):
    """Start-ups taken in turns, so that all three see the same load."""
    tx, ty, tw, th = geo["text"]
    for _ in range(times):
        results["ours"]["start"].append(start_once(d, w, [os.path.join(ours_dir, "mokero")], geo["text"],
                                                   cwd=ours_dir, dark=20, light=tw * th // 2))
        results["bare"]["start"].append(start_once(d, w, [ref, line_text(1)], geo["text"],
                                                   dark=20, light=tw * th // 2))
        if peer_dir:
            results["peer"]["start"].append(start_once(d, w, [PEER, "--window", "-r", peer_dir],
                                                       (0, 0, 800, 600), cwd=peer_dir, light=30))


class FirstSound(threading.Thread):
    """Watches SDL's disk output file and notes the monotonic time at which
    it first holds a sample that is not silence: when the music starts."""

    def __init__(self, path):
        super().__init__(daemon=True)
        self.path, self.at, self.stop = path, None, False

    def run(self):
        seen = 0
        while not self.stop and self.at is None:
            try:
                with open(self.path, "rb") as f:
                    f.seek(seen)
                    data = f.read()
                if any(data):
                    self.at = time.monotonic_ns()
                seen += len(data)
            except OSError:
                pass
            time.sleep(0.0005)


def start_round(d, w, pulse, ours_dir, ref, peer_dir, geo, res, tmp):
    """One round of start-ups, each program ended 1 s after its first line:
    with SDL's dummy output and through the sound server for each program,
    and the game once more on SDL's disk output, which shows when its music
    starts. Resident memory is read at that second."""
    tx, ty, tw, th = geo["text"]
    text_look = dict(dark=20, light=tw * th // 2)
    outs = [("dummy", d.env)]
    if pulse:
        outs.append(("pulse", None))
    for out, env in outs:
        progs = [("ours", [os.path.join(ours_dir, "mokero")], ours_dir, geo["text"], text_look),
                 ("bare", [ref, line_text(1)], None, geo["text"], text_look)]
        if peer_dir:
            progs.append(("peer", [PEER, "--window", "-r", peer_dir], peer_dir, (0, 0, 800, 600), dict(light=30)))
        for name, argv, cwd, region, look in progs:
            e = env if env is not None else pulse.client_env(d.env, sdl1=name == "peer")
            prog = Program(argv, e, cwd=cwd)
            try:
                res[out][name]["start"].append(ms(w.wait(region, **look), prog.t0))
                time.sleep(1.0)
                res[out][name]["rss"].append(rss_mb(prog.p.pid))
            finally:
                prog.stop()
    capture = os.path.join(tmp, "first-sound.raw")
    if os.path.exists(capture):
        os.remove(capture)
    watch = FirstSound(capture)
    watch.start()
    prog = Program([os.path.join(ours_dir, "mokero")],
                   dict(d.env, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=capture), cwd=ours_dir)
    try:
        shown = w.wait(geo["text"], **text_look)
        time.sleep(1.0)
        res["music"].append(None if shown is None or watch.at is None else (watch.at - shown) / 1e6)
    finally:
        watch.stop = True
        prog.stop()


def start_table(res, rounds):
    """Start-up and memory, from the medians, and the medians of the ratios
    taken within each round."""
    text = ("| start-up | output | mokero | bare Qt window | onscripter | mokero / bare (median of the rounds') "
            "| goal | holds |\n|---|---|---:|---:|---:|---:|---|---|\n")
    for out, label in (("dummy", "SDL's dummy driver"), ("pulse", "PulseAudio null sink")):
        r = res[out]
        if not r["ours"]["start"]:
            continue
        ratio = med([o / b for o, b in zip(r["ours"]["start"], r["bare"]["start"]) if o and b])
        text += "| to the first line on screen (ms) | %s | %s | %s | %s | %s | ≤ 1.1× bare | %s |\n" % (
            label, fmt(med(r["ours"]["start"])), fmt(med(r["bare"]["start"])), fmt(med(r["peer"]["start"])),
            "—" if ratio is None else "%.2f×" % ratio, "—" if ratio is None else ("yes" if ratio <= 1.1 else "**no**"))
        more = med([o - b for o, b in zip(r["ours"]["rss"], r["bare"]["rss"]) if o and b])
        text += "| resident memory 1 s after the first line (MB) | %s | %s | %s | %s | +%s MB | ≤ bare + 12 MB | %s |\n" % (
            label, fmt(med(r["ours"]["rss"])), fmt(med(r["bare"]["rss"])), fmt(med(r["peer"]["rss"])),
            fmt(more), "—" if more is None else ("yes" if more <= 12 else "**no**"))
    music = med(res["music"])
    worst = max([m for m in res["music"] if m is not None], default=None)
    text += "| first line on screen to the music's first sample (ms; the worst %s) | SDL's disk driver | %s | — | — | — " \
            "| ≤ 100 | %s |\n" % (fmt(worst), fmt(music), "—" if worst is None else ("yes" if worst <= 100 else "**no**"))
    return text


def run_ours(d, w, folder, geo, idle_s, results):
    prog = Program([os.path.join(folder, "mokero")], d.env, cwd=folder)
    try:
        tx, ty, tw, th = geo["text"]
        w.wait(geo["text"], dark=20, light=tw * th // 2)
        time.sleep(1.0)  # the first page has ended (four lines, 100 ms apart)
        results["rss_page"].append(rss_mb(prog.p.pid))
        results["idle"].append(idle_cpu(prog.p.pid, idle_s))
        clicked = w.click(tx + tw // 2, ty + th // 2, 3)
        done = w.wait(geo["choice"], timeout_ms=120000, every=5, dark=100)
        # The click shows line 5; every tick after it one more line.
        results["skip"].append(None if done is None else (LINES - 4) / ((done - clicked) / 1e9))
        time.sleep(0.5)
        results["rss_skip"].append(rss_mb(prog.p.pid))
    finally:
        prog.stop()


def run_reference(d, w, exe, geo, idle_s, results):
    tx, ty, tw, th = geo["text"]
    prog = Program([exe, line_text(1)], d.env)
    try:
        w.wait(geo["text"], dark=20, light=tw * th // 2)
        time.sleep(1.0)
        results["rss_page"].append(rss_mb(prog.p.pid))
        results["idle_bare"].append(idle_cpu(prog.p.pid, idle_s))
    finally:
        prog.stop()
    prog = Program([exe, "--timer", line_text(1)], d.env)
    try:
        w.wait(geo["text"], dark=20, light=tw * th // 2)
        time.sleep(1.0)
        results["idle"].append(idle_cpu(prog.p.pid, idle_s))
        results["rss_timer"].append(rss_mb(prog.p.pid))
    finally:
        prog.stop()


def run_peer(d, w, folder, idle_s, results):
    region = (0, 0, 800, 600)
    prog = Program([PEER, "--window", "-r", folder], d.env, cwd=folder)
    try:
        w.wait(region, light=30)
        time.sleep(1.0)
        results["rss_page"].append(rss_mb(prog.p.pid))
        results["idle"].append(idle_cpu(prog.p.pid, idle_s))
        pressed = w.key("s")  # the peer's skip: to the next choice, here the end
        done = w.wait(region, timeout_ms=120000, every=5, light=800 * 600 * 3 // 4)
        results["skip"].append(None if done is None else (LINES - 4) / ((done - pressed) / 1e9))
        time.sleep(0.5)
        results["rss_skip"].append(rss_mb(prog.p.pid))
    finally:
        prog.stop()


def run_pulse(d, w, pulse, ours_dir, ref, peer_dir, geo, idle_s, results):
    """Idle at a page end, the music looping, through the server: the game,
    the bare window with its 1 ms timer and the peer, in turns, and the
    server alone."""
    tx, ty, tw, th = geo["text"]
    progs = [("ours", [os.path.join(ours_dir, "mokero")], ours_dir, geo["text"], dict(dark=20, light=tw * th // 2)),
             ("bare", [ref, "--timer", line_text(1)], None, geo["text"], dict(dark=20, light=tw * th // 2))]
    if peer_dir:
        progs.append(("peer", [PEER, "--window", "-r", peer_dir], peer_dir, (0, 0, 800, 600), dict(light=30)))
    for name, argv, cwd, region, look in progs:
        prog = Program(argv, pulse.client_env(d.env, sdl1=name == "peer"), cwd=cwd)
        try:
            w.wait(region, **look)
            time.sleep(1.0)
            results[name].append(pulse_idle(prog.p.pid, pulse, idle_s))
        finally:
            prog.stop()
        time.sleep(0.5)  # the server settles after the stream has gone
    results["server"].append(server_idle(pulse, idle_s))


def pulse_table(res):
    """The table of the runs through the server: medians of each figure, and
    the medians of the ratios taken within each run."""
    base = med(res["server"]) or 0.0
    rounds = list(zip(res["ours"], res["bare"], res["peer"] or [None] * len(res["ours"]), res["server"]))

    def figures(r, server):
        if r is None:
            return None
        added = r["server"] - server
        return dict(r, added=added, sum=r["own"] + added)

    per = [(figures(o, s), figures(b, s), figures(p, s)) for o, b, p, s in rounds]
    fig = {}
    for i, name in enumerate(("ours", "bare", "peer")):
        rows = [r[i] for r in per if r[i] is not None]
        fig[name] = {k: med([r[k] for r in rows if r.get(k) is not None]) if rows else None
                     for k in ("own", "added", "sum", "wakeups", "audio", "buffer")}
    fig["bare"].update(added=0.0, sum=fig["bare"]["own"], wakeups=None, audio=None, buffer=None)
    own_ratio = med([o["own"] / b["own"] for o, b, _ in per if b["own"]])
    sum_ratio = med([o["sum"] / p["sum"] for o, _, p in per if p and p["sum"] > 0])
    sound_ratio = med([(o["audio"] + o["added"]) / (p["audio"] + p["added"]) for o, _, p in per
                       if p and p["audio"] + p["added"] > 0])
    o, b, p = fig["ours"], fig["bare"], fig["peer"]

    def ratio(x, against=""):
        return "—" if x is None else "%.2f×%s" % (x, against)

    def holds(x):
        return "—" if x is None else ("yes" if x <= 1 else "**no**")

    rows = [
        ("the program's own CPU (% of a core)", "own", 2, ratio(own_ratio, " bare"), "≤ 1.25× bare",
         holds(None if own_ratio is None else own_ratio / 1.25)),
        ("of which its audio thread", "audio", 2, "", "", ""),
        ("added to the sound server's CPU", "added", 2, "", "", ""),
        ("the program and the server together", "sum", 2, ratio(sum_ratio, " peer"), "≤ peer", holds(sum_ratio)),
        ("audio thread wake-ups per second", "wakeups", 0, "", "", ""),
        ("stream buffer the server reports (ms)", "buffer", 1, "", "", ""),
    ]
    text = ("| idle at a page end, music looping, through PulseAudio | mokero | bare Qt window + 1 ms timer "
            "| onscripter | ratio (median of the runs') | goal | holds |\n|---|---:|---:|---:|---:|---|---|\n")
    for label, key, digits, r, goal, ok in rows:
        text += "| %s | %s | %s | %s | %s | %s | %s |\n" % (
            label, fmt(o[key], digits), fmt(b[key], digits), fmt(p[key], digits), r or "", goal, ok)
    text += ("\nWhat the sound costs (the audio thread and the server's share): %s against %s, %s the peer's. "
             "The server alone, with no stream: %s %% of a core.\n"
             % (fmt(None if o["audio"] is None else o["audio"] + o["added"], 2),
                fmt(None if p["audio"] is None else p["audio"] + p["added"], 2), ratio(sound_ratio), fmt(base, 2)))
    return text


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


def run_game_mode(exe, env, args, timeout=600):
    r = subprocess.run([exe] + args, env=env, capture_output=True, text=True, timeout=timeout)
    return key_values(r.stdout)


def micro(exe, repetitions):
    import json
    env = dict(os.environ)
    env.pop("QT_QPA_PLATFORM", None)
    r = subprocess.run([exe, "--benchmark_format=json", "--benchmark_repetitions=%d" % repetitions,
                        "--benchmark_report_aggregates_only=true"],
                       env=env, capture_output=True, text=True, timeout=900)
    out = {}
    for b in json.loads(r.stdout)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[b["time_unit"]]
            out[b["run_name"]] = b["real_time"] * scale  # in microseconds
    return out


# ---- the table ----

def med(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def fmt(v, digits=1):
    return "—" if v is None else ("%.*f" % (digits, v))


def write_games(mokero, have_peer):
    """A temporary folder with the game's and the peer's minimal games, both
    looping the same tone: the folder, the two game folders, the geometry."""
    tmp = tempfile.mkdtemp(prefix="mokero-bench-")
    wav = os.path.join(tmp, "loop.wav")
    write_tone(wav)
    ours_dir = write_our_game(tmp, mokero, wav)
    peer_dir = write_peer_game(tmp, wav) if have_peer else None
    return tmp, ours_dir, peer_dir, game_geometry()


def start_only(a, exe, mokero, have_peer, have_pulse):
    tmp, ours_dir, peer_dir, geo = write_games(mokero, have_peer)
    res = {out: {c: {"start": [], "rss": []} for c in ("ours", "bare", "peer")} for out in ("dummy", "pulse")}
    res["music"] = []
    d = Display()
    w = Watcher(exe["screenwatch"], d.env)
    pulse = Pulse() if have_pulse else None
    try:
        for r in range(a.rounds + 1):
            print("round %d of %d" % (r, a.rounds), file=sys.stderr, flush=True)
            # Round 0 warms the caches and is not counted.
            target = res if r > 0 else {out: {c: {"start": [], "rss": []} for c in ("ours", "bare", "peer")}
                                        for out in ("dummy", "pulse")} | {"music": []}
            start_round(d, w, pulse, ours_dir, exe["bench_reference"], peer_dir, geo, target, tmp)
    finally:
        w.close()
        d.close()
        if pulse:
            pulse.close()
        shutil.rmtree(tmp, ignore_errors=True)
    for out in ("dummy", "pulse"):
        for c in ("ours", "bare", "peer"):
            print("%s %s: %s" % (out, c, " ".join(fmt(v) for v in res[out][c]["start"])), file=sys.stderr)
    print("music: %s" % " ".join(fmt(v) for v in res["music"]), file=sys.stderr)
    text = ("%s, %d cores, %d interleaved rounds\n\n" % (datetime.date.today().isoformat(), os.cpu_count(),
                                                       a.rounds)) + start_table(res, a.rounds)
    print(text)
    if a.markdown:
        with open(a.markdown, "w") as f:
            f.write(text)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--idle-seconds", type=float, default=5.0)
    ap.add_argument("--quick", action="store_true", help="one run, short idle samples")
    ap.add_argument("--markdown", help="also write the table to this file")
    ap.add_argument("--only", choices=["pulse", "start"],
                    help="only the idle runs through PulseAudio, or only the start-up rounds")
    ap.add_argument("--rounds", type=int, default=15, help="start-up rounds of --only start")
    a = ap.parse_args()
    if a.quick:
        a.runs, a.idle_seconds = 1, 2.0
    build = os.path.abspath(a.build)
    suite = os.path.join(build, "bench", "suite")
    exe = {n: os.path.join(suite, n) for n in ("bench_reference", "screenwatch", "bench_game", "bench_micro")}
    mokero = os.path.join(build, "mokero")
    for path in list(exe.values()) + [mokero]:
        if not os.path.exists(path):
            sys.exit("missing %s: build with -DMOKERO_BENCH=ON first" % path)
    have_peer = os.path.exists(PEER) and peer_font() is not None
    if not have_peer:
        print("note: no %s or no Japanese TTF font; the peer's column stays empty" % PEER)
    have_pulse = shutil.which("pulseaudio") is not None and shutil.which("pactl") is not None
    if not have_pulse:
        print("note: no pulseaudio or pactl; the runs through a sound server are left out")
        if a.only == "pulse":
            sys.exit(1)
    if a.only == "start":
        return start_only(a, exe, mokero, have_peer, have_pulse)

    tmp, ours_dir, peer_dir, geo = write_games(mokero, have_peer)
    cols = ("ours", "bare", "peer")
    res = {c: {k: [] for k in ("start", "skip", "idle", "idle_bare", "rss_page", "rss_skip", "rss_timer")}
           for c in cols}
    d = Display()
    w = Watcher(exe["screenwatch"], d.env)
    pulse = Pulse() if have_pulse else None
    pres = {k: [] for k in ("ours", "bare", "peer", "server")}
    inproc = {"latency": [], "lat90": [], "rss_first": [], "rss_c1": [], "rss_c10": [], "rss_last": [],
              "rss_peak": []}
    try:
        for run in range(a.runs + 1):
            # Run 0 warms the disk cache and the font caches and is not counted.
            target = res if run > 0 else {c: {k: [] for k in res[c]} for c in cols}
            print("run %d of %d" % (run, a.runs), file=sys.stderr, flush=True)
            if pulse:
                run_pulse(d, w, pulse, ours_dir, exe["bench_reference"], peer_dir, geo, a.idle_seconds,
                          pres if run > 0 else {k: [] for k in pres})
            if a.only == "pulse":
                continue
            run_starts(d, w, ours_dir, exe["bench_reference"], peer_dir, geo, target, 3)
            run_ours(d, w, ours_dir, geo, a.idle_seconds, target["ours"])
            run_reference(d, w, exe["bench_reference"], geo, a.idle_seconds, target["bare"])
            if have_peer:
                run_peer(d, w, peer_dir, a.idle_seconds, target["peer"])
            if run == 0:
                continue
            lat = run_game_mode(exe["bench_game"], d.env, ["latency", ours_dir, "20"])
            inproc["latency"].append(lat.get("latency_ms"))
            inproc["lat90"].append(lat.get("latency_p90_ms"))
        if a.only == "pulse":
            text = ("%s, %d cores, medians of %d runs\n\n" % (datetime.date.today().isoformat(), os.cpu_count(),
                                                             a.runs)) + pulse_table(pres)
            for c in ("ours", "bare", "peer"):
                print("%s: %s" % (c, " ".join("%.2f+%.2f" % (r["own"], r["server"]) for r in pres[c])),
                      file=sys.stderr)
            print(text)
            if a.markdown:
                with open(a.markdown, "w") as f:
                    f.write(text)
            return
        cyc = run_game_mode(exe["bench_game"], d.env, ["cycles", os.path.join(REPO, "data"), "100"])
        inproc["rss_first"].append(cyc.get("rss_first_mb"))
        inproc["rss_c1"].append(cyc.get("rss_cycle1_mb"))
        inproc["rss_c10"].append(cyc.get("rss_cycle10_mb"))
        inproc["rss_last"].append(cyc.get("rss_last_mb"))
        inproc["rss_peak"].append(cyc.get("rss_peak_mb"))
    finally:
        w.close()
        d.close()
        if pulse:
            pulse.close()
        if a.only:
            shutil.rmtree(tmp, ignore_errors=True)
    print("micro-benchmarks", file=sys.stderr, flush=True)
    mic = micro(exe["bench_micro"], 3 if a.quick else 7)
    shutil.rmtree(tmp, ignore_errors=True)

    m = {c: {k: med(v) for k, v in res[c].items()} for c in cols}
    for c in cols:
        for k in ("start", "skip", "idle"):
            print("%s %s: %s" % (c, k, " ".join(fmt(v) for v in res[c][k])), file=sys.stderr)
    rows = []

    def row(name, ours, bare, peer, goal, ok, digits=1):
        ratio = None if ours is None or not bare else ours / bare
        rows.append((name, fmt(ours, digits), fmt(bare, digits), fmt(peer, digits),
                     "—" if ratio is None else "%.2f×" % ratio, goal,
                     "—" if ok is None else ("yes" if ok else "**no**")))

    def both(*conds):
        return None if any(c is None for c in conds) else all(conds)

    o, b, p = m["ours"], m["bare"], m["peer"]
    row("start-up to the first line on screen (ms)", o["start"], b["start"], p["start"],
        "≤ 1.3× bare, < peer",
        both(o["start"] and b["start"] and o["start"] <= 1.3 * b["start"],
             p["start"] is None or (o["start"] is not None and o["start"] < p["start"])))
    row("skip mode, lines per second (peer: its skip key)", o["skip"], None, p["skip"], "≥ 970",
        None if o["skip"] is None else o["skip"] >= 970, 0)
    row("idle CPU at a page end, music looping (% of a core; bare: 1 ms timer)", o["idle"], b["idle"],
        p["idle"], "≤ 1.25× bare, < peer",
        both(o["idle"] is not None and b["idle"] and o["idle"] <= 1.25 * b["idle"],
             p["idle"] is None or (o["idle"] is not None and o["idle"] < p["idle"])), 2)
    row("idle CPU of the bare window without a timer (%)", None, b["idle_bare"], None, "", None, 2)
    row("resident memory after the first page (MB)", o["rss_page"], b["rss_page"], p["rss_page"],
        "≤ bare + 20, < peer",
        both(o["rss_page"] is not None and b["rss_page"] is not None and o["rss_page"] <= b["rss_page"] + 20,
             p["rss_page"] is None or (o["rss_page"] is not None and o["rss_page"] < p["rss_page"])))
    row("resident memory after the 10,000-line skip (MB)", o["rss_skip"], b["rss_timer"], p["rss_skip"],
        "no growth", None)
    first, last, peak = med(inproc["rss_first"]), med(inproc["rss_last"]), med(inproc["rss_peak"])
    c1, c10 = med(inproc["rss_c1"]), med(inproc["rss_c10"])
    row("in-process, bundled game: resident memory at the first page (MB)", first, None, None, "", None)
    row("in-process: after the first game cycle (MB)", c1, None, None, "", None)
    row("in-process: after 10 game cycles (MB)", c10, None, None, "", None)
    row("in-process: after 100 game cycles (MB; peak %s)" % fmt(peak), last, None, None,
        "no growth after warm-up (≤ 10 cycles + 2)", None if last is None or c10 is None else last <= c10 + 2)
    lat, lat90 = med(inproc["latency"]), med(inproc["lat90"])
    row("press on the text area to the new line painted (ms; p90 %s)" % fmt(lat90, 2), lat, None, None,
        "≤ 16", None if lat is None else lat <= 16, 2)
    goals = {"TxtNext_ScoreToken": ("TxtNext, a line with the score token (µs)", 50, 1),
             "TxtNext_SlotToken": ("TxtNext, a line with a slot token, which draws its picture (µs)", None, 1),
             "LayoutPass": ("layout pass with ten thumbnails at 1920×1080, board hidden (µs)", 10000, 0),
             "LayoutPassBoardShown": ("the same with the board shown: thumbnails stretched too (µs)", 10000, 0),
             "PicDraw600": ("PicDraw of a 600×600 GIF (µs)", 5000, 0),
             "Answer": ("one answer: score, labels, new state and picture (µs)", 5000, 0),
             "LinePaint": ("a new line and the window's repaint, offscreen (µs)", 16000, 0)}
    for key, (name, goal, digits) in goals.items():
        v = mic.get(key)
        row(name, v, None, None, "" if goal is None else "≤ %d" % goal,
            None if goal is None or v is None else v <= goal, digits)

    head = ("| figure | mokero | bare Qt window | onscripter | mokero / bare | goal | holds |\n"
            "|---|---:|---:|---:|---:|---|---|\n")
    body = "".join("| " + " | ".join(r) + " |\n" for r in rows)
    stamp = ("%s, %d cores, medians of %d runs (start-up: %d starts of each; micro-benchmarks: %d repetitions)"
             % (datetime.date.today().isoformat(), os.cpu_count(), a.runs, 3 * a.runs, 3 if a.quick else 7))
    text = stamp + "\n\n" + head + body
    if pulse:
        text += "\n" + pulse_table(pres)
    print(text)
    if a.markdown:
        with open(a.markdown, "w") as f:
            f.write(text)


if __name__ == "__main__":
    main()
