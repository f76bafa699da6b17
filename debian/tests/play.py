#!/usr/bin/env python3
"""Plays the installed game's opening as a player starts it: on the X server
xvfb-run gives, under openbox, its sound output on a PulseAudio null sink.
The window appears with its caption, the first line is drawn, the music is
heard, and closing the window ends the game with status 0.

usage: play.py GAME   (under xvfb-run, from the source tree)
"""
import os
import shutil
import sys
import tempfile
import time

# The tests' support package, from the source tree autopkgtest runs in.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "support"))
from mokerotest.display import Display  # noqa: E402
from mokerotest.game import Game  # noqa: E402
from mokerotest.pulse import Pulse  # noqa: E402
from mokerotest.report import fail  # noqa: E402

CAPTION = "もけろさん"
LOUD = 1000  # the root mean square of the music on the sink; silence is 0
SETTLE = 20  # seconds a step may take on a loaded machine
START = 60  # seconds the window may take to appear on a loaded test machine


class XvfbRun(Display):
    """The X server xvfb-run started, with openbox as its window manager."""

    def __init__(self):
        self.name = os.environ["DISPLAY"]
        self.env = dict(os.environ)
        self.env.pop("QT_QPA_PLATFORM", None)
        self.log = tempfile.TemporaryFile()
        self.wm = None
        self.start_window_manager()

    def close(self):  # the server is xvfb-run's to stop
        self.wm.terminate()
        self.wm.wait()
        shutil.rmtree(self.wm_home, ignore_errors=True)
        self.log.close()


def wait(what, measure, good):
    """Measures until the value is good, and returns it; fails after SETTLE seconds."""
    deadline = time.time() + SETTLE
    while True:
        value = measure()
        if good(value):
            return value
        if time.time() > deadline:
            fail("%s (last measured: %s)" % (what, value))
        time.sleep(0.3)


def main(exe):
    tmp = tempfile.mkdtemp(prefix="mokero-play-")
    display = XvfbRun()
    pulse = Pulse(tmp)
    game = None
    try:
        home = os.path.join(tmp, "home")
        os.mkdir(home)
        env = dict(display.env, HOME=home, XDG_RUNTIME_DIR=tmp, **pulse.game_env())
        try:
            game = Game(display, exe, env=env, wait=START)
        except SystemExit:
            print("--- the X server's windows ---\n" + display.run("xwininfo", "-root", "-tree"))
            raise
        caption = display.run("xdotool", "getwindowname", game.win).strip()
        if caption != CAPTION:
            fail("the window's caption is %r, not %r" % (caption, CAPTION))
        print("the window appeared: %r, %dx%d" % (caption, game.w, game.h))
        # Dark pixels of text in the text area under the picture.
        darkest = wait("the first line was not drawn in the text area",
                       lambda: game.darkest(game.shot(os.path.join(tmp, "first.png")), 0, 4, 5.8, 2),
                       lambda d: d <= 0.5)
        print("the first line is drawn: the text area's darkest pixel is %.2f of white" % darkest)
        level = wait("no music was heard on the null sink", pulse.loudness, lambda l: l > LOUD)
        print("the music is heard: level %.0f (root mean square of 16-bit samples)" % level)
        game.end_cleanly()
        print("the window was closed: the game ended with status 0")
    finally:
        if game:
            game.close()
        pulse.close()
        display.close()
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main(sys.argv[1])
