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

usage: writes_nothing.py MOKERO [--session-bus]
"""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import hostile  # noqa: E402
from e2e import Display, Game, generated_data, install  # noqa: E402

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


def main():
    mokero = sys.argv[1]
    with_bus = sys.argv[2:] == ["--session-bus"]
    # Without dbus-launch nothing would start a bus, and the case would not
    # show whether the game asks for one.
    need = "dbus-daemon" if with_bus else "dbus-launch"
    if not shutil.which(need):
        print("FAIL: %s is missing (tools/setup-debian.sh installs it)" % need)
        return 1
    base = tempfile.mkdtemp(prefix="mokero-writes-")
    shots = tempfile.mkdtemp(prefix="mokero-writes-shots-")
    display = game = bus = None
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
        before = {name: listing(path) for name, path in roots.items()}

        game = Game(display, os.path.join(folder, "mokero"), env=env, cwd=roots["working folder"])
        case = hostile.Case("writes nothing")
        hostile.tour(game, shots, case, rss_limit=10 ** 6)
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
        print("1 passed, 0 failed: nothing written in %s (%s)"
              % (", ".join(roots), "with a session bus" if with_bus else "no session bus"))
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
        shutil.rmtree(base, ignore_errors=True)
        shutil.rmtree(shots, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
