#!/usr/bin/env python3
"""A whole game that writes nothing: the real game plays the hostile tour (the
opening, answers, the board, a submission, an ending and the next opening)
with its home, working, temporary and XDG folders and its own program and
data folder all fresh, and afterwards every one of them must list exactly as
before: the same entries, sizes and modification times (a folder's time
changes too when a file is made and removed again).

It runs as from a console, over ssh -X or in CI, with no D-Bus session bus
(where libdbus would start one and write its address files), or with
--session-bus as in a desktop session, with a bus of its own.

With --pulse the music plays through libpulse, which left to itself makes a
cookie in the home folder and a folder for a server it cannot find: with a
session bus a PulseAudio server of the test's own runs where a desktop's
runs (in $XDG_RUNTIME_DIR/pulse) and the game's stream must reach it;
without one no server of the user's own is there to find.

usage: writes_nothing.py MOKERO [--session-bus] [--pulse]
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

import hostile
from mokerotest.data import generated_data
from mokerotest.display import Display
from mokerotest.game import Game, install

# XDG_RUNTIME_DIR is set as every desktop session sets it: without it Qt's own
# start-up makes the folder $TMPDIR/runtime-$USER.
HOMES = ["HOME", "TMPDIR", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME",
         "XDG_RUNTIME_DIR"]


def listing(root):
    out = {}
    for folder, dirs, files in os.walk(root):
        for name in [""] + dirs + files:
            path = os.path.join(folder, name)
            st = os.lstat(path)
            out[os.path.relpath(path, root)] = (st.st_mode, st.st_size, st.st_mtime_ns)
    return out


def session_bus(env, folder):
    """A session bus as a desktop session has one; its socket lies in FOLDER."""
    r, w = os.pipe()
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=%d" % w,
                            "--address=unix:dir=" + folder], env=env, pass_fds=(w,),
                           stderr=subprocess.DEVNULL)
    os.close(w)
    with os.fdopen(r) as f:
        address = f.readline().strip()
    if not address:
        bus.kill()
        bus.wait()
        raise hostile.CaseFailed("dbus-daemon gave no address")
    return bus, address


def pulse_server(runtime, home):
    """A PulseAudio daemon with a null sink, its socket in RUNTIME/native and
    its own files in HOME; ready once pactl reaches it."""
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=home, PULSE_RUNTIME_PATH=runtime,
               PULSE_STATE_PATH=os.path.join(home, "state"))
    env.pop("PULSE_SERVER", None)
    server = subprocess.Popen(["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                               "--realtime=no", "--high-priority=no", "--log-level=error",
                               "--load=module-native-protocol-unix auth-anonymous=1",
                               "--load=module-null-sink sink_name=mokero_test"],
                              env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.time() + 15
    while time.time() < deadline and server.poll() is None:
        if pactl(runtime, home, "info") is not None:
            return server
        time.sleep(0.05)
    server.kill()
    server.wait()
    raise hostile.CaseFailed("the PulseAudio daemon did not start")


def pactl(runtime, home, *args):
    """pactl on the server, its own libpulse's files kept in the server's HOME."""
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=home)
    r = subprocess.run(["pactl", "--server=unix:" + os.path.join(runtime, "native")] + list(args),
                       env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=10)
    return r.stdout.decode() if r.returncode == 0 else None


def main():
    mokero = sys.argv[1]
    with_bus = "--session-bus" in sys.argv[2:]
    with_pulse = "--pulse" in sys.argv[2:]
    # Without dbus-launch nothing would start a bus, and the case would not
    # show whether the game asks for one.
    need = "dbus-daemon" if with_bus else "dbus-launch"
    for tool in [need] + (["pulseaudio", "pactl"] if with_pulse else []):
        if not shutil.which(tool):
            print("FAIL: %s is missing (tools/setup-debian.sh installs it)" % tool)
            return 1
    base = tempfile.mkdtemp(prefix="mokero-writes-")
    shots = tempfile.mkdtemp(prefix="mokero-writes-shots-")
    display = game = bus = server = None
    try:
        folder = install(mokero, generated_data(os.path.join(base, "made")), os.path.join(base, "program"))
        shutil.rmtree(os.path.join(base, "made"))
        roots = {"program folder": folder, "working folder": os.path.join(base, "work")}
        for var in HOMES:
            roots[var] = os.path.join(base, var.lower())
        for path in roots.values():
            os.makedirs(path, mode=0o700, exist_ok=True)

        display = Display()
        env = dict(display.env)
        env.update({var: roots[var] for var in HOMES})
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        if with_bus:
            os.makedirs(os.path.join(base, "bus"))
            bus, env["DBUS_SESSION_BUS_ADDRESS"] = session_bus(env, os.path.join(base, "bus"))
        if with_pulse:
            for var in ("PULSE_SERVER", "PULSE_COOKIE", "PULSE_RUNTIME_PATH", "PULSE_CLIENTCONFIG", "AUDIODEV"):
                env.pop(var, None)
            env["SDL_AUDIODRIVER"] = "pulseaudio"
            if with_bus:
                runtime = os.path.join(roots["XDG_RUNTIME_DIR"], "pulse")
                server_home = os.path.join(base, "server-home")
                os.makedirs(runtime, mode=0o700)
                os.makedirs(server_home)
                server = pulse_server(runtime, server_home)
        before = {name: listing(path) for name, path in roots.items()}

        game = Game(display, os.path.join(folder, "mokero"), env=env, cwd=roots["working folder"])
        case = hostile.Case("writes nothing")
        hostile.tour(game, shots, case, rss_limit=10 ** 6)
        streams = pactl(runtime, server_home, "list", "short", "sink-inputs") if server else None
        status = game.quit()
        if status != 0:
            print("FAIL: closing the window did not end the game cleanly (status %s):\n%s"
                  % (status, game.output()))
            return 1

        changes = []
        for name, path in roots.items():
            after = listing(path)
            for entry in sorted(set(before[name]) | set(after)):
                if before[name].get(entry) != after.get(entry):
                    what = "made" if entry not in before[name] else \
                        "removed" if entry not in after else "changed"
                    changes.append("%s: %s %s" % (name, entry, what))
        if changes:
            print("FAIL: the game wrote into its folders:\n  " + "\n  ".join(changes))
            return 1
        if server and not (streams or "").strip():
            print("FAIL: the music did not reach the PulseAudio server:\n%s" % game.output())
            return 1
        print("1 passed, 0 failed: nothing written in %s (%s%s)"
              % (", ".join(roots), "with a session bus" if with_bus else "no session bus",
                 ", through PulseAudio" if with_pulse else ""))
        return 0
    except hostile.CaseFailed as e:
        print("FAIL:", e)
        return 1
    finally:
        if game:
            game.close()
        if display:
            display.close()
        if bus:
            bus.terminate()
            bus.wait()
        if server:
            server.terminate()
            server.wait()
        shutil.rmtree(base, ignore_errors=True)
        shutil.rmtree(shots, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
