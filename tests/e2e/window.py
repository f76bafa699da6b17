#!/usr/bin/env python3
"""The game's window as window managers and Wayland show it, read from the
screen and from the window's properties.

usage: window.py MOKERO CASE [--scale FACTOR]

  title      openbox: the first title picture, once the window has settled
             to its framed size, is the file stretched over the whole main
             picture (drawn before the frame was known, it used to keep the
             first size and lose its bottom rows).
  buttons    openbox: what the window manager offers for the window (its
             allowed actions), what the window asks for (the Motif hints),
             size hints that never let it be resized, and the maximise button
             openbox draws anyway doing nothing.
  placement  openbox at QT_SCALE_FACTOR=FACTOR: several starts, each framed
             window of the right size and centred on the screen.
  wayland    weston (inside Xvfb): the buttons of the title bar Qt draws
             (Qt 6.4's own draws close, maximise and minimise whatever the
             window asks for), read from the screen.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

import desktop
import xscreen
from mokerotest.data import generated_data
from mokerotest.display import SCREEN, Display
from mokerotest.game import Game, install
from mokerotest.report import fail, near

MOKERO = None  # the game under test, from the command line

BANDS = [(250, 200, 40), (200, 40, 40), (40, 160, 60), (150, 60, 200), (40, 200, 220), (30, 40, 200)]


def banded_title(path):
    """A title of horizontal bands, the last one blue: a drawing that kept an
    older, taller size shows the band above it in the panel's bottom rows."""
    args = ["convert"]
    for rgb in BANDS:
        args += ["-size", "48x8", "xc:rgb(%d,%d,%d)" % rgb]
    subprocess.run(args + ["-append", path], check=True)


def white(p):
    return min(p) > 235


def panel_of(grab):
    """The main picture's rectangle within a grab of the window's inside: the
    run of non-white pixels from the top left, where the title lies."""
    x = grab.width // 4  # inside the picture, which spans half the width
    rows = [y for y in range(grab.height) if not white(grab.pixel(x, y))]
    if not rows:
        return None
    top = rows[0]
    bottom = top
    while bottom + 1 < grab.height and not white(grab.pixel(x, bottom + 1)):
        bottom += 1
    y = (top + bottom) // 2
    left = next(i for i in range(grab.width) if not white(grab.pixel(i, y)))
    right = left
    while right + 1 < grab.width and not white(grab.pixel(right + 1, y)):
        right += 1
    return left, top, right - left + 1, bottom - top + 1


def case_title(display, tmp, env):
    data = generated_data(tmp)
    banded_title(os.path.join(data, "img", "ttl.gif"))
    exe = os.path.join(install(MOKERO, data, tmp), "mokero")
    for start in range(3):
        game = Game(display, exe, env=env)
        try:
            scr = xscreen.Screen(display.name)
            win = scr.window_of(game.proc.pid)
            time.sleep(0.5)  # settled: framed, sized and placed
            grab = scr.grab(*scr.geometry(win))
            scr.close()
            panel = panel_of(grab)
            if panel is None:
                fail("start %d: no title picture on the screen" % (start + 1))
            left, top, w, h = panel
            wrong = []
            for y in range(top, top + h):
                pos = (y - top + 0.5) * len(BANDS) / h
                if abs(pos - round(pos)) * h / len(BANDS) < 2.5:
                    continue  # a row where two bands blend
                want = BANDS[min(int(pos), len(BANDS) - 1)]
                for x in (left + w // 4, left + w // 2, left + 3 * w // 4):
                    if not near(grab.pixel(x, y), want, 30):
                        wrong.append((y - top, grab.pixel(x, y), want))
                        break
            if wrong:
                fail("start %d: the title in the %dx%d panel is not the file stretched over it; "
                     "%d rows differ, from row %d: %s, not %s" %
                     (start + 1, w, h, len(wrong), wrong[0][0], wrong[0][1], wrong[0][2]))
            print("start %d: the title covers the %dx%d panel" % (start + 1, w, h))
            game.end_cleanly()
        finally:
            game.close()


def atoms(display, win, prop):
    out = display.run("xprop", "-id", str(win), prop)
    return set(a.strip() for a in out.split("=", 1)[1].split(",")) if "=" in out else set()


def numbers(display, win, prop):
    out = display.run("xprop", "-id", str(win), prop)
    return [int(v, 0) for v in out.split("=", 1)[1].split(",")] if "=" in out else []


def title_buttons(scr, win):
    """openbox's title bar buttons: the small square windows it maps in the
    title of the frame, left to right."""
    top = win
    while scr.parent(top) != scr.root:
        top = scr.parent(top)
    found = []

    def walk(w, depth):
        kids, _ = scr.children(w)
        x, y, bw, bh = scr.geometry(w)
        if depth == 2 and scr.viewable(w) and bw == bh and 8 <= bw <= 30:
            found.append((x, y, bw, bh))
        for k in kids:
            walk(k, depth + 1)
    walk(top, 0)
    # The window's icon stands at the left; the buttons at the right end.
    outer = scr.outer(win)
    return sorted(b for b in found if b[0] > outer[0] + outer[2] // 2)


def case_buttons(display, tmp, env):
    exe = os.path.join(install(MOKERO, generated_data(tmp), tmp), "mokero")
    # The size hints from the first moment the window exists: a moment in
    # which they let the window grow or shrink is one openbox answers with
    # resize handles and resizes of its own.
    proc_env = dict(env)
    spy = subprocess.Popen([sys.executable, os.path.abspath(__file__), "--spy-hints", display.name],
                           stdout=subprocess.PIPE, text=True, env=proc_env)
    game = Game(display, exe, env=env)
    try:
        time.sleep(1.0)
        spy.terminate()
        hints = spy.communicate()[0].split()
        print("size hints seen: %s" % " ".join(hints))
        if any(h != "fixed" for h in hints):
            fail("the size hints let the window be resized at moments: %s" % " ".join(hints))
        win = int(game.win)
        allowed = atoms(display, win, "_NET_WM_ALLOWED_ACTIONS")
        mwm = numbers(display, win, "_MOTIF_WM_HINTS")
        offered = sorted(a.replace("_NET_WM_ACTION_", "").lower() for a in allowed if a.startswith("_NET_WM_ACTION_"))
        print("openbox allows: %s" % ", ".join(offered))
        print("Motif hints: functions %#x, decorations %#x" % (mwm[1], mwm[2]))
        if "_NET_WM_ACTION_CLOSE" not in allowed:
            fail("openbox offers no close")
        for action in ("MAXIMIZE_HORZ", "MAXIMIZE_VERT", "RESIZE"):
            if "_NET_WM_ACTION_" + action in allowed:
                fail("openbox offers %s" % action.lower())
        # Motif: functions move (4) and close (32) with no minimise (8) or
        # maximise (16); decorations without minimise (32) or maximise (64).
        if mwm[1] & (8 | 16) or not mwm[1] & 32 or mwm[2] & (32 | 64):
            fail("the window asks for more than close: Motif hints %s" % mwm)
        scr = xscreen.Screen(display.name)
        buttons = title_buttons(scr, win)
        before = scr.outer(win)
        print("openbox draws %d buttons in the title bar" % len(buttons))
        if len(buttons) == 3:
            # Its layout of iconify, maximise and close: the maximise button
            # is drawn, but pressing it must change nothing.
            x, y, w, h = buttons[1]
            display.run("xdotool", "mousemove", str(x + w // 2), str(y + h // 2), "click", "1")
            time.sleep(0.8)
            after = scr.outer(win)
            if after != before or atoms(display, win, "_NET_WM_STATE") & {"_NET_WM_STATE_MAXIMIZED_VERT",
                                                                         "_NET_WM_STATE_MAXIMIZED_HORZ"}:
                fail("the maximise button changed the window: %s -> %s" % (before, after))
        frame = numbers(display, win, "_NET_FRAME_EXTENTS")
        scr.close()
        print("frame extents %s (no resize handle at the bottom)" % frame)
        if frame and frame[3] > frame[0] + 1:
            fail("openbox gave the window a resize handle: frame %s" % frame)
        game.end_cleanly()
    finally:
        game.close()


def spy_hints(display_name):
    """Prints "fixed" or "resizable" for every change of the game's size
    hints until it is stopped (the first window with a process id)."""
    import ctypes
    scr = xscreen.Screen(display_name)
    x = xscreen._x
    atom = x.XInternAtom(scr.d, b"WM_NORMAL_HINTS", 0)
    win, last = None, None

    def sizes_of(w):
        kind, fmt, n, after = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
        prop = ctypes.c_void_p()
        if x.XGetWindowProperty(scr.d, w, atom, 0, 18, 0, 0, ctypes.byref(kind), ctypes.byref(fmt),
                                ctypes.byref(n), ctypes.byref(after), ctypes.byref(prop)) != 0 or not prop:
            return None
        v = [ctypes.cast(prop, ctypes.POINTER(ctypes.c_long))[i] for i in range(n.value)]
        x.XFree(prop)
        # Only hints with a minimum and a maximum size: the game's window.
        return tuple(v[5:9]) if len(v) >= 9 and v[0] & 16 and v[0] & 32 else None

    while True:
        if win is None:
            todo = [scr.root]
            while todo and win is None:
                w = todo.pop()
                kids, _ = scr.children(w)
                todo.extend(kids)
                if w != scr.root and scr.cardinal(w, scr.pid_atom) is not None and sizes_of(w):
                    win = w
            continue
        sizes = sizes_of(win)
        if sizes and sizes != last:
            last = sizes
            fixed = sizes[0] == sizes[2] and sizes[1] == sizes[3]
            print("fixed" if fixed else "resizable:%dx%d-%dx%d" % sizes, flush=True)


def case_placement(display, tmp, env, scale, size):
    exe = os.path.join(install(MOKERO, generated_data(tmp), tmp), "mokero")
    env = dict(env, QT_SCALE_FACTOR=scale)
    s = float(scale)
    # The window's rules work in the screen's logical pixels.
    lx, ly, lw, lh = desktop_expected((size[0] / s, size[1] / s))
    want = (lx * s, ly * s, lw * s, lh * s)
    tolerance = 2 * s  # a logical pixel's rounding at each edge
    for start in range(6):
        game = Game(display, exe, env=env)
        try:
            scr = xscreen.Screen(display.name)
            win = scr.window_of(game.proc.pid)
            # Settled: a misplaced window stays where it is.
            deadline = time.time() + 3
            outer = scr.outer(win)
            while time.time() < deadline and any(abs(a - b) > tolerance for a, b in zip(outer, want)):
                time.sleep(0.1)
                outer = scr.outer(win)
            scr.close()
            frame = numbers(display, int(game.win), "_NET_FRAME_EXTENTS")
            if frame and frame[3] > frame[0] + 1:
                fail("start %d at scale %s: openbox gave the window a resize handle: frame %s" %
                     (start + 1, scale, frame))
            if any(abs(a - b) > tolerance for a, b in zip(outer, want)):
                fail("start %d at scale %s: the framed window is %dx%d at %d,%d, not %.0fx%.0f at %.0f,%.0f" %
                     ((start + 1, scale) + tuple(outer[2:]) + tuple(outer[:2]) + want[2:] + want[:2]))
            print("start %d: %dx%d at %d,%d" % ((start + 1,) + tuple(outer[2:]) + tuple(outer[:2])))
        finally:
            game.close()


def desktop_expected(screen):
    return desktop.expected_outer(screen)


class Weston:
    """A Wayland compositor whose output is a window of the X server."""
    def __init__(self, display, tmp):
        self.runtime = os.path.join(tmp, "runtime")
        os.makedirs(self.runtime, mode=0o700)
        self.log = tempfile.TemporaryFile()
        env = dict(display.env, XDG_RUNTIME_DIR=self.runtime, HOME=tmp)
        self.proc = subprocess.Popen(
            ["weston", "--backend=x11-backend.so", "--use-pixman", "--width=1280", "--height=720",
             "--socket=wayland-mokero", "--idle-time=0", "--no-config"],
            env=env, stdout=self.log, stderr=subprocess.STDOUT)
        deadline = time.time() + 20
        while not os.path.exists(os.path.join(self.runtime, "wayland-mokero")):
            if time.time() > deadline or self.proc.poll() is not None:
                fail("weston did not start:\n" + self.output())
            time.sleep(0.1)
        self.env = dict(env, WAYLAND_DISPLAY="wayland-mokero", QT_QPA_PLATFORM="wayland")
        self.env.pop("DISPLAY")

    def output(self):
        self.log.seek(0)
        return self.log.read().decode("utf-8", "replace")

    def close(self):
        self.proc.terminate()
        self.proc.wait()
        self.log.close()


def find_title_bar(grab):
    """The window's title bar on weston's output: the rows of Qt's own
    decoration (the palette's window colour, a light grey) above the white
    inside."""
    width, height = grab.width, grab.height
    for y in range(34, height - 40):  # below weston's panel
        row = [grab.pixel(x, y) for x in range(0, width, 2)]
        light = [i * 2 for i, p in enumerate(row) if 225 <= min(p) <= 250 and max(p) - min(p) < 8]
        if len(light) > 60:
            return min(light), y, max(light)
    return None


def case_wayland(display, tmp):
    for tool in ("weston",):
        if not shutil.which(tool):
            fail("%s is missing (tools/setup-debian.sh installs it)" % tool)
    exe = os.path.join(install(MOKERO, generated_data(tmp), tmp), "mokero")
    weston = Weston(display, tmp)
    out = tempfile.TemporaryFile()
    proc = subprocess.Popen([exe], env=weston.env, cwd=os.path.dirname(exe), stdout=out, stderr=subprocess.STDOUT)
    try:
        scr = xscreen.Screen(display.name)
        grab = None
        deadline = time.time() + 20
        bar = None
        while time.time() < deadline and bar is None:
            time.sleep(0.5)
            grab = scr.grab(0, 0, 1280, 720)
            bar = find_title_bar(grab)
        if bar is None:
            out.seek(0)
            fail("no window on weston's output:\n%s\n%s" % (out.read().decode("utf-8", "replace"), weston.output()))
        time.sleep(1.0)  # weston's animation of a new window is over
        grab = scr.grab(0, 0, 1280, 720)
        bar = find_title_bar(grab)
        left, top, right = bar
        print("title bar from %d to %d at row %d" % (left, right, top))
        # Qt's title bar is 30 pixels high; its buttons, 18 pixels square and
        # 5 apart from 8 pixels before the right edge, are close, maximise
        # and minimise from the right, their glyphs drawn in the text colour
        # (grey while the window is not active) on the bar's.
        back = grab.pixel(left + 4, top + 2)
        offered = []
        for n, name in enumerate(["close", "maximise", "minimise"]):
            x1 = right + 1 - 8 - 18 * (n + 1) - 5 * n
            marks = sum(1 for x in range(x1, x1 + 18) for y in range(top + 6, top + 24)
                        if not near(grab.pixel(x, y), back, 30))
            if marks > 6:
                offered.append(name)
        print("weston shows the buttons: %s" % ", ".join(offered))
        if "close" not in offered:
            fail("no close button on Wayland")
        scr.close()
        if proc.poll() is not None:
            out.seek(0)
            fail("the game ended on Wayland:\n" + out.read().decode("utf-8", "replace"))
    finally:
        proc.terminate()
        proc.wait()
        out.close()
        weston.close()


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--spy-hints":
        spy_hints(sys.argv[2])
        return
    ap = argparse.ArgumentParser()
    ap.add_argument("mokero")
    ap.add_argument("case", choices=["title", "buttons", "placement", "wayland"])
    ap.add_argument("--scale", default="1")
    args = ap.parse_args()
    global MOKERO
    MOKERO = args.mokero
    for tool in ("Xvfb", "xdotool", "xprop", "convert", "openbox"):
        if not shutil.which(tool):
            fail("%s is missing (tools/setup-debian.sh installs it)" % tool)
    tmp = tempfile.mkdtemp(prefix="mokero-window-")
    size = SCREEN
    display = Display(size, args.case != "wayland")
    try:
        if args.case == "title":
            case_title(display, tmp, display.env)
        elif args.case == "buttons":
            case_buttons(display, tmp, display.env)
        elif args.case == "placement":
            case_placement(display, tmp, display.env, args.scale, size)
        else:
            case_wayland(display, tmp)
        print("1 passed, 0 failed")
    finally:
        display.close()
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main()
