#!/usr/bin/env python3
"""The real game on a desktop as players have it, read from the screen.

usage: desktop.py MOKERO CASE [--window-manager] [--screen WxH]

  first-frame  Every frame the window shows at start-up, read from the screen
               as fast as the server gives it, three starts: the window is
               never painted without the title picture, and the choice
               panel's buttons never show during the opening.
  frame        The window's outer size and place, frame included, follow the
               screen: 8/10 of its height (of its width on portrait and narrow
               screens), 4 : 3, centred; then a whole cycle is played with the
               mouse in that window.

With --window-manager, openbox frames the windows (it tells the frame only
after the window is first shown); without, windows have none.
"""
import argparse
import os
import shutil
import subprocess
import tempfile
import time

import e2e
import xscreen
from mokerotest.data import TITLE, generated_data
from mokerotest.display import Display
from mokerotest.game import Game, install
from mokerotest.report import fail, near


def unit_box(geo, ux, uy, uw, uh):
    """A rectangle in the window's grid units (8.2 by 6.2 over its inside)."""
    x, y, w, h = geo
    x0, y0 = x + round((ux + 0.1) * w / 8.2), y + round((uy + 0.1) * h / 6.2)
    x1, y1 = x + round((ux + uw + 0.1) * w / 8.2), y + round((uy + uh + 0.1) * h / 6.2)
    return x0, y0, max(1, x1 - x0), max(1, y1 - y0)


class Frame:
    """What one moment of the screen showed: the middle of the main picture
    and the top of the choice panel's column (above the text area)."""
    def __init__(self, when, geo, picture, column):
        self.when, self.geo = when, geo
        self.picture = picture.pixel(picture.width // 2, picture.height // 2)
        pixels = list(column.pixels())
        self.bright = sum(1 for p in pixels if min(p) > 224) / len(pixels)
        self.dark = sum(1 for p in pixels if max(p) < 128) / len(pixels)

    def painted(self):
        # The window's own white; before its first paint the place shows
        # the bare screen (black, or the server's grey weave).
        return self.bright > 0.5

    def title(self):
        return near(self.picture, TITLE)

    def untitled(self):
        # The main picture's own white: painted, but not with the title.
        return self.painted() and near(self.picture, (255, 255, 255), 12)

    def buttons(self):
        # Ten buttons' captions and edges on white; the bare window of the
        # opening has none.
        return self.painted() and self.dark > 0.004

    def __str__(self):
        return "%5.0f ms: window %s, picture %s, column %.0f%% white %.1f%% dark" % (
            1000 * self.when, self.geo, self.picture, 100 * self.bright, 100 * self.dark)


def watch_start(display, exe, seconds=1.5):
    """Starts the game and returns every distinct frame of its window."""
    screen = xscreen.Screen(display.name)
    out = tempfile.TemporaryFile()
    proc = subprocess.Popen([exe], env=display.env, cwd=os.path.dirname(exe), stdout=out,
                            stderr=subprocess.STDOUT)
    frames, last = [], None
    try:
        start = time.time()
        win = None
        while win is None and time.time() < start + 20:
            win = screen.window_of(proc.pid)
        if win is None:
            out.seek(0)
            fail("no window appeared:\n" + out.read().decode("utf-8", "replace"))
        seen = time.time()
        while time.time() < seen + seconds:
            geo = screen.geometry(win)
            if geo[2] < 50 or geo[3] < 50:
                continue
            picture = screen.grab(*unit_box(geo, 1.9, 1.9, 0.2, 0.2))
            column = screen.grab(*unit_box(geo, 6.05, 0.05, 1.9, 3.8))
            if picture is None or column is None:
                continue
            key = (geo, picture.raw, column.raw)
            if key != last:
                frames.append(Frame(time.time() - seen, geo, picture, column))
                last = key
    finally:
        proc.terminate()
        proc.wait()
        out.close()
        screen.close()
    return frames


def case_first_frame(display, tmp):
    # A title picture that takes a moment to decode: a frame painted before
    # it is drawn stays on the screen long enough to be read back (a game
    # that paints twice in a row shows an X client only the second).
    data = generated_data(tmp)
    subprocess.run(["convert", "-size", "4000x3000", "xc:rgb(%d,%d,%d)" % TITLE,
                    os.path.join(data, "img", "ttl.gif")], check=True)
    exe = os.path.join(install(e2e.MOKERO, data, tmp), "mokero")
    for start in range(3):
        frames = watch_start(display, exe)
        timeline = "\n  ".join(str(f) for f in frames)
        titled = [f for f in frames if f.title()]
        if not titled:
            fail("start %d: the title picture never showed:\n  %s" % (start + 1, timeline))
        if any(f.untitled() for f in frames):
            fail("start %d: the window was painted without the title picture:\n  %s" % (start + 1, timeline))
        if any(f.buttons() for f in frames):
            fail("start %d: the answer buttons showed during the opening:\n  %s" % (start + 1, timeline))
        print("start %d: %d frames, the title at %.0f ms" % (start + 1, len(frames), 1000 * titled[0].when))


def expected_outer(screen):
    """The outer place and size in pixels at 15 twips to the pixel."""
    sw, sh = screen[0] * 15, screen[1] * 15
    h = sh / 10 * 8
    if round(h / 6) * 8 > sw:
        h = sw / 10 * 8 / 4 * 3
    w = round(h / 6) * 8
    return round((sw - w) / 2 / 15), round((sh - h) / 2 / 15), round(w / 15), round(h / 15)


def case_frame(display, tmp, screen_size):
    exe = os.path.join(install(e2e.MOKERO, generated_data(tmp), tmp), "mokero")
    game = Game(display, exe)
    try:
        scr = xscreen.Screen(display.name)
        win = scr.window_of(game.proc.pid)
        want = expected_outer(screen_size)
        deadline = time.time() + 5
        while time.time() < deadline and scr.outer(win) != want:
            time.sleep(0.1)
        outer, inner = scr.outer(win), scr.geometry(win)
        scr.close()
        if any(abs(a - b) > 1 for a, b in zip(outer, want)):
            fail("the window with its frame is %dx%d at %d,%d, not %dx%d at %d,%d (inside %dx%d at %d,%d)" %
                 (outer[2], outer[3], outer[0], outer[1], want[2], want[3], want[0], want[1],
                  inner[2], inner[3], inner[0], inner[1]))
        print("outer %dx%d at %d,%d, inside %dx%d" % (outer[2], outer[3], outer[0], outer[1], inner[2], inner[3]))
        game.x, game.y, game.w, game.h = inner
        e2e.case_cycle(game, tmp)
        if game.quit() != 0:
            fail("closing the window did not end the game cleanly:\n" + game.output())
    finally:
        game.close()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("mokero")
    ap.add_argument("case", choices=["first-frame", "frame"])
    ap.add_argument("--window-manager", action="store_true")
    ap.add_argument("--screen", default="%dx%d" % e2e.SCREEN)
    args = ap.parse_args()
    e2e.MOKERO = args.mokero
    size = tuple(int(v) for v in args.screen.split("x"))
    for tool in ("Xvfb", "xdotool", "xprop", "convert"):
        if not shutil.which(tool):
            fail("%s is missing (tools/setup-debian.sh installs it)" % tool)
    tmp = tempfile.mkdtemp(prefix="mokero-desktop-")
    display = Display(size, args.window_manager)
    try:
        if args.case == "first-frame":
            case_first_frame(display, tmp)
        else:
            case_frame(display, tmp, size)
        print("1 passed, 0 failed")
    finally:
        display.close()
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main()
