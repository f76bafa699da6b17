"""What the suite measures with: a private X screen, a private sound server,
the screen watcher, programs it starts, and what /proc tells of them."""
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

from games import SCREEN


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

    def frames(self, region, end, dark=0, light=0, timeout_ms=120000):
        """Polls `region` every millisecond until `end` holds `dark` dark
        and `light` light pixels: the time then and how many times `region`
        changed."""
        x, y, w, h = region
        ex, ey, ew, eh = end
        r = self.cmd("frames x=%d y=%d w=%d h=%d ex=%d ey=%d ew=%d eh=%d dark=%d light=%d timeout=%d"
                     % (x, y, w, h, ex, ey, ew, eh, dark, light, timeout_ms))
        return (int(r[1]), int(r[2])) if r[0] == "ok" else (None, int(r[2]))

    def click(self, x, y, button=1):
        return int(self.cmd("click x=%d y=%d button=%d" % (x, y, button))[1])

    def key(self, name):
        return int(self.cmd("key name=%s" % name)[1])

    def close(self):
        self.cmd("quit")
        self.p.wait()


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


def main_thread_ns(pid):
    """CPU time of the process's main thread so far, in nanoseconds."""
    try:
        with open("/proc/%d/task/%d/schedstat" % (pid, pid)) as f:
            return int(f.read().split()[0])
    except (OSError, ValueError):
        return None


def load():
    """The machine's load average over the last minute."""
    with open("/proc/loadavg") as f:
        return float(f.read().split()[0])


def med(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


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
