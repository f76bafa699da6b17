#!/usr/bin/env python3
"""The real game's command line: --help and --version answer without a
display, a wrong option is one line and status 2, a session with no display
is one line and status 1, and --data DIR plays DIR, also with the names a
folder from Windows has, and --start NAME begins there. The checker's --help
names the game's --data option.

usage: command_line.py MOKERO MOKERO_CHECK
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

from mokerotest import report
from mokerotest.data import STATES, TITLE, generated_data
from mokerotest.display import Display
from mokerotest.game import Game
from mokerotest.report import near

failures = []


def no_display_env():
    env = dict(os.environ)
    for var in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"):
        env.pop(var, None)
    return env


def unused_display():
    n = 900
    while os.path.exists("/tmp/.X11-unix/X%d" % n):
        n += 1
    return ":%d" % n


# args, extra environment, status, what stdout holds, what the one line of
# stderr holds (None: stderr stays empty)
CASES = [
    (["--help"], {}, 0, "usage: mokero [--data DATAFOLDER]", None),
    (["-h"], {}, 0, "--data DATAFOLDER", None),
    (["--version"], {}, 0, "mokero ", None),
    (["--fullscreen"], {}, 2, "", "unknown option '--fullscreen'"),
    (["-platform", "offscreen"], {}, 2, "", "unknown option '-platform'"),
    (["--data"], {}, 2, "", "--data needs a folder"),
    (["--data", "/nonexistent folder"], {}, 2, "", "/nonexistent folder"),
    (["story"], {}, 2, "", "unexpected argument 'story'"),
    (["--start"], {}, 2, "", "--start needs a script name"),
    ([], {}, 1, "", "needs a graphical desktop"),
    ([], {"DISPLAY": unused_display()}, 1, "", "needs a graphical desktop"),
]


def run_cases(mokero):
    for args, extra, status, out, err in CASES:
        env = dict(no_display_env(), **extra)
        what = "mokero %s%s" % (" ".join(args), " with " + str(extra) if extra else "")
        try:
            r = subprocess.run([mokero] + args, env=env, capture_output=True, text=True, timeout=20)
        except subprocess.TimeoutExpired:
            failures.append("%s: still running after 20 s" % what)
            continue
        if r.returncode != status:
            failures.append("%s: status %d, not %d\n%s%s" % (what, r.returncode, status, r.stdout, r.stderr))
        elif out and out not in r.stdout or not out and r.stdout:
            failures.append("%s: stdout %r" % (what, r.stdout))
        elif err is None and r.stderr:
            failures.append("%s: stderr %r" % (what, r.stderr))
        elif err is not None and (err not in r.stderr or r.stderr.count("\n") != 1):
            failures.append("%s: stderr is not one line with %r:\n%s" % (what, err, r.stderr))


def run_check_help(check):
    r = subprocess.run([check, "--help"], capture_output=True, text=True, timeout=30)
    if r.returncode != 0 or "mokero --data" not in r.stdout:
        failures.append("mokero-check --help does not name mokero --data:\n" + r.stdout)


class CaseFailed(Exception):
    pass


def _fail(msg):
    raise CaseFailed(msg)


def windows_names(data):
    """The folder as written on Windows: every name in capitals, no opening."""
    for sub in ("txt", "img"):
        for name in os.listdir(os.path.join(data, sub)):
            os.rename(os.path.join(data, sub, name), os.path.join(data, sub, name.upper()))
        os.rename(os.path.join(data, sub), os.path.join(data, sub.upper()))
    os.rename(os.path.join(data, "bgm.wav"), os.path.join(data, "BGM.WAV"))
    os.remove(os.path.join(data, "TXT", "OPN.TXT"))
    return data


def run_data_option(mokero, tmp):
    """A program folder with no data beside it plays the folder --data names;
    one with Windows' capitals plays too, and --start begins at the named
    script (its opening is gone: starting it would open a message box)."""
    folder = os.path.join(tmp, "bare program")
    os.makedirs(folder)
    exe = shutil.copy2(mokero, folder)
    data = generated_data(os.path.join(tmp, "my story"))
    windows = windows_names(generated_data(os.path.join(tmp, "from windows")))
    # end0's first line names mood 8, whose picture then shows.
    for what, args, picture in (
            ("--data", ["--data", data], TITLE),
            ("--data with Windows names, --start end0", ["--data", windows, "--start", "end0"], STATES[8])):
        play_data(exe, args, what, picture, tmp)


def play_data(exe, args, what, picture, tmp):
    display = Display()
    game = None
    try:
        game = Game(display, exe, argv=[exe] + args, cwd="/")
        time.sleep(0.5)
        seen = game.pixel(game.shot(os.path.join(tmp, "data.png")), 2, 2)
        if not near(seen, picture):
            failures.append("%s: %s is shown instead of %s" % (what, seen, picture))
        if len(game.windows()) != 1:
            failures.append("%s: a message box opened: the first script was not found" % what)
        if not game.alive():
            raise CaseFailed("%s: the game ended by itself (status %s):\n%s"
                             % (what, game.proc.returncode, game.output()))
        if game.quit() != 0:
            failures.append("%s: closing the window did not end the game cleanly:\n%s" % (what, game.output()))
    except CaseFailed as e:
        failures.append(str(e))
    finally:
        if game:
            game.close()
        display.close()


def main():
    mokero, check = sys.argv[1:3]
    tmp = tempfile.mkdtemp(prefix="mokero-cli-")
    # The helpers end the process on a failure; here the next case goes on.
    report.fail = _fail
    try:
        run_cases(mokero)
        run_check_help(check)
        run_data_option(mokero, tmp)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    for f in failures:
        print("FAIL:", f)
    print("%d failed" % len(failures) if failures else "passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
