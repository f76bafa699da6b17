#!/usr/bin/env python3
"""Starts the real game under Xvfb and plays it with the mouse.

Each case copies the executable into a fresh folder whose path holds spaces
and Japanese characters, beside a data folder, starts it on a private X
server, clicks where a player would and reads the screen back.

usage: e2e.py MOKERO DATA_DIR CASE   (CASE: first-page, cycle, sjis-folder or installed)

The case "installed" starts MOKERO where it lies (DATA_DIR is not used).
"""
import ctypes
import ctypes.util
import fcntl
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gif import solid_gif  # noqa: E402

SCREEN = (1366, 768)


def fail(msg):
    print("FAIL:", msg)
    sys.exit(1)


class _XvfbTurn:
    """One X server of these tests starts or stops at a time, across processes:
    a server that stops unlinks its socket by name, and takes with it the
    socket of a new server that was just given the same display number."""
    def __enter__(self):
        self.f = open(os.path.join(tempfile.gettempdir(), "mokero-xvfb.lock"), "a")
        fcntl.flock(self.f, fcntl.LOCK_EX)

    def __exit__(self, *exc):
        fcntl.flock(self.f, fcntl.LOCK_UN)
        self.f.close()


class Display:
    """A private X server of SIZE pixels, with openbox as its window manager
    when WINDOW_MANAGER is set (without one, windows have no frame)."""
    def __init__(self, size=SCREEN, window_manager=False):
        self.wm = None
        with _XvfbTurn():
            r, w = os.pipe()
            # -noreset: the server must not reset whenever its last client (an
            # xdotool call before the game is connected) goes away.
            self.log = tempfile.TemporaryFile()
            self.xvfb = subprocess.Popen(
                ["Xvfb", "-displayfd", str(w), "-screen", "0", "%dx%dx24" % tuple(size), "-nolisten", "tcp",
                 "-noreset"], pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=self.log)
            os.close(w)
            with os.fdopen(r) as f:
                self.name = ":" + f.readline().strip()
        self.env = dict(os.environ, DISPLAY=self.name, SDL_AUDIODRIVER="dummy")
        self.env.pop("QT_QPA_PLATFORM", None)
        if subprocess.run(["xdpyinfo"], env=self.env, capture_output=True).returncode != 0:
            fail("Xvfb on %s does not answer:\n%s" % (self.name, self.output()))
        if window_manager:
            self.start_window_manager()

    def start_window_manager(self):
        if not shutil.which("openbox"):
            fail("openbox is missing (tools/setup-debian.sh installs it)")
        self.wm_home = tempfile.mkdtemp(prefix="mokero-wm-")
        env = dict(self.env, HOME=self.wm_home, XDG_CONFIG_HOME=self.wm_home, XDG_CACHE_HOME=self.wm_home)
        self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=env, stdout=subprocess.DEVNULL,
                                   stderr=self.log)
        # Ready once it has claimed the screen's window manager selection.
        deadline = time.time() + 20
        while time.time() < deadline:
            if "_NET_SUPPORTING_WM_CHECK" in self.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK") \
                    and "window id" in self.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK"):
                return
            time.sleep(0.1)
        fail("openbox did not start:\n" + self.output())

    def output(self):
        self.log.seek(0)
        return self.log.read().decode("utf-8", "replace")

    def run(self, *args):
        return subprocess.run(args, env=self.env, capture_output=True, text=True, timeout=30).stdout

    def close(self):
        if self.wm:
            self.wm.terminate()
            self.wm.wait()
            shutil.rmtree(self.wm_home, ignore_errors=True)
        with _XvfbTurn():
            self.xvfb.terminate()
            self.xvfb.wait()
        self.log.close()


class Game:
    def __init__(self, display, exe, env=None, cwd=None, argv=None, wait=20):
        self.d = display
        # Output goes to a file, not a pipe nobody reads: a game that writes a
        # lot (warnings, a sanitizer's report) must not block on a full pipe.
        self.out = tempfile.TemporaryFile()
        self.proc = subprocess.Popen(argv or [exe], env=env or display.env,
                                     cwd=cwd or os.path.dirname(exe),
                                     stdout=self.out, stderr=subprocess.STDOUT)
        self.win = None
        deadline = time.time() + wait
        while time.time() < deadline and not self.win:
            self.win = self.main_window()
            time.sleep(0.1)
        if not self.win:
            out = self.output()
            self.close()  # a game stuck before its window must not outlive the test
            fail("no window named もけろさん appeared\n%s\n--- X server ---\n%s" % (out, self.d.output()))
        time.sleep(0.5)
        self.x, self.y, self.w, self.h = self.geometry(self.win)

    def geometry(self, win):
        geo = self.d.run("xdotool", "getwindowgeometry", "--shell", win)
        g = dict(line.split("=") for line in geo.split())
        return tuple(int(g[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))

    # A message box carries the game's title too; the game's window is the
    # largest window of that name.
    def main_window(self):
        sizes = {w: self.geometry(w) for w in self.windows()}
        return max(sizes, key=lambda w: sizes[w][2] * sizes[w][3]) if sizes else None

    def dialogs(self):
        return [w for w in self.windows() if w != self.win]

    def dismiss_dialogs(self, limit=5):
        """Closes message boxes with Return, as a player presses OK; returns how many."""
        closed = 0
        while closed < limit:
            dialogs = self.dialogs()
            if not dialogs:
                break
            self.d.run("xdotool", "windowfocus", dialogs[0], "key", "Return")
            time.sleep(0.4)
            closed += 1
        return closed

    def output(self):
        self.out.seek(0)
        return self.out.read().decode("utf-8", "replace")

    def rss_mb(self):
        with open("/proc/%d/status" % self.proc.pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) / 1024
        return 0

    def quit(self, timeout=30):
        """Closes the window as a window manager's close button does; the exit status."""
        close_window(self.d.name, int(self.win))
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            return None

    def end_cleanly(self):
        """The game must still run, and closing its window must end it with
        status 0 (a sanitizer build's leak check runs then and would make the
        status non-zero)."""
        if not self.alive():
            fail("the game ended by itself (status %s):\n%s" % (self.proc.returncode, self.output()))
        status = self.quit()
        if status != 0:
            fail("closing the window did not end the game cleanly (status %s):\n%s"
                 % (status, self.output()))

    def windows(self):
        return self.d.run("xdotool", "search", "--onlyvisible", "--name", "もけろさん").split()

    # Window grid units: 8.2 across, 6.2 down, the grid starting at 0.1.
    def at(self, ux, uy):
        return (self.x + round((ux + 0.1) * self.w / 8.2), self.y + round((uy + 0.1) * self.h / 6.2))

    def click(self, ux, uy, button=1):
        x, y = self.at(ux, uy)
        self.d.run("xdotool", "mousemove", str(x), str(y), "click", str(button))
        time.sleep(0.4)

    def shot(self, path):
        self.d.run("import", "-window", "root", path)
        return path

    def pixel(self, shot, ux, uy):
        x, y = self.at(ux, uy)
        fmt = ",".join("%%[fx:int(255*p{%d,%d}.%s+0.5)]" % (x, y, ch) for ch in "rgb")
        out = self.d.run("convert", shot, "-format", fmt, "info:")
        return tuple(int(v) for v in out.split(","))

    def darkest(self, shot, ux, uy, uw, uh):
        x, y = self.at(ux, uy)
        x2, y2 = self.at(ux + uw, uy + uh)
        out = self.d.run("convert", shot, "-crop", "%dx%d+%d+%d" % (x2 - x, y2 - y, x, y), "+repage",
                         "-colorspace", "Gray", "-format", "%[fx:minima]", "info:")
        return float(out)

    def alive(self):
        return self.proc.poll() is None

    def close(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.out.close()


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    _fields_ = [("xclient", _ClientMessage), ("pad", ctypes.c_long * 24)]


def close_window(display_name, win):
    """Sends WM_DELETE_WINDOW, which no xdotool command of Debian 12's sends."""
    x = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                             ctypes.POINTER(_XEvent)]
    x.XFlush.argtypes = [ctypes.c_void_p]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    d = x.XOpenDisplay(display_name.encode())
    if not d:
        fail("cannot open display " + display_name)
    ev = _XEvent()
    ev.xclient.type = 33  # ClientMessage
    ev.xclient.window = win
    ev.xclient.message_type = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
    ev.xclient.format = 32
    ev.xclient.data[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
    x.XSendEvent(d, win, 0, 0, ctypes.byref(ev))
    x.XFlush(d)
    x.XCloseDisplay(d)


def install(mokero, data, root, name="遊ぶ game folder"):
    """Copies the game and DATA into ROOT/NAME; NAME may be bytes of any kind."""
    folder = os.path.join(os.fsencode(root), os.fsencode(name))
    os.makedirs(folder)
    data = os.fsencode(data)
    shutil.copy2(os.fsencode(mokero), folder)
    # The sound output, which the game loads from beside itself.
    for module in (b"libmokero-audio.so", b"libmokero-audio.dll"):
        src = os.path.join(os.path.dirname(os.fsencode(mokero)), module)
        if os.path.exists(src):
            shutil.copy2(src, folder)
    for entry in (b"txt", b"img", b"bgm.wav"):
        src = os.path.join(data, entry)
        if os.path.isdir(src):
            shutil.copytree(src, os.path.join(folder, entry))
        elif os.path.exists(src):
            shutil.copy2(src, folder)
    return os.fsdecode(folder)


def write_script(folder, name, lines):
    with open(os.path.join(folder, "txt", name + ".txt"), "wb") as f:
        f.write("".join(l + "\r\n" for l in lines).encode("cp932"))


TITLE = (250, 200, 40)
STATES = [(200, 30 + 20 * i, 30) if i < 5 else (30, 20 * i, 200) for i in range(10)]


def write_tone(path, seconds=0.5):
    """A short 16-bit stereo tone: music that plays, loops and ends quickly."""
    rate = 22050
    frames = b"".join(struct.pack("<hh", v, v) for v in
                      (int(8000 * math.sin(2 * math.pi * 440 * i / rate)) for i in range(int(rate * seconds))))
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(frames)


def generated_data(root):
    """A data folder whose pictures are solid colours, so the screen tells which shows."""
    data = os.path.join(root, "data")
    os.makedirs(os.path.join(data, "txt"))
    os.makedirs(os.path.join(data, "img"))
    write_tone(os.path.join(data, "bgm.wav"))
    solid_gif(os.path.join(data, "img", "ttl.gif"), 40, 30, TITLE)
    for i, rgb in enumerate(STATES):
        solid_gif(os.path.join(data, "img", "%d.gif" % i), 30, 30, rgb)
        solid_gif(os.path.join(data, "img", "%dm.gif" % i), 16, 16, rgb)
    write_script(data, "opn", ["研究所へようこそ。", "二行目です。"])
    write_script(data, "rep", ["レポート rep0", "点数 repten", ">jdg"])
    write_script(data, "end0", ["合格 rep8", ">end"])
    write_script(data, "end1", ["不合格 rep9", ">end"])
    return data


def near(a, b, tol=40):
    return all(abs(x - y) <= tol for x, y in zip(a, b))


def case_first_page(game, tmp):
    """The window opens with the first page of the bundled opening."""
    if abs(game.w / game.h - 4 / 3) > 0.02:
        print("note: window %dx%d is not 4:3" % (game.w, game.h))
    first = game.shot(os.path.join(tmp, "first.png"))
    if game.darkest(first, 0, 4, 5.8, 2) > 0.5:
        fail("no text in the text area on the first page")
    if len(game.windows()) != 1:
        fail("a message box opened with the bundled data")
    # Right clicks skip each script to its end (a jump starts the next one in
    # normal pace) until the choice panel shows its buttons.
    for attempt in range(12):
        game.click(3, 5, 3)
        time.sleep(1.0)
        skipped = game.shot(os.path.join(tmp, "skipped.png"))
        if game.darkest(skipped, 6.1, 0.1, 1.8, 5.8) < 0.5:
            break
    else:
        fail("the choice panel never opened after skipping")
    if game.darkest(skipped, 0, 4.2, 5.8, 1.7) < 0.5:
        fail("text still shown in the choice phase")


def case_cycle(game, tmp):
    """Opening, answers, the board, submission, an ending, and the opening again."""
    def main_picture(name):
        return game.pixel(game.shot(os.path.join(tmp, name + ".png")), 2, 2)

    if not near(main_picture("opening"), TITLE):
        fail("the title picture is not shown at the opening")
    game.click(3, 5)  # the opening's one page ends: its end line opens the choice phase
    game.click(3, 5)
    seen = main_picture("choice")
    if not any(near(seen, s) for s in STATES):
        fail("the choice phase does not show a state picture: %s" % (seen,))
    for n in (0, 3, 7):
        game.click(7, 0.5 * n + 0.25)  # answer buttons: rows of half a unit
    game.click(7, 0.5 * 10 + 0.25)  # レポート
    board = game.shot(os.path.join(tmp, "board.png"))
    thumb = game.pixel(board, 0.1 * 8.2 / 8 * 0 + 0.5 * 8.2 / 8 - 0.1, 0.5 * 6.2 / 6 - 0.1)
    if not near(thumb, STATES[0]):
        fail("the report board does not show the thumbnail of slot 0: %s" % (thumb,))
    # 提出: column 0, row 5 of the board's 8 by 6 grid over the whole window.
    game.click(0.5 * 8.2 / 8 - 0.1, 5.5 * 6.2 / 6 - 0.1)
    if not near(main_picture("review"), STATES[0]):
        fail("the review does not show slot 0's picture")
    game.click(3, 5)  # past the review's page end: ">jdg"
    ending = main_picture("ending")
    if not (near(ending, STATES[8]) or near(ending, STATES[9])):
        fail("no ending picture after the review: %s" % (ending,))
    game.click(3, 5)  # ">end": a new game
    if not near(main_picture("again"), TITLE):
        fail("the opening did not start again after the ending")
    if len(game.windows()) != 1:
        fail("a message box opened during the cycle")


def case_sjis_folder(game, tmp):
    """A program folder named in Shift_JIS bytes, as an archive unpacked
    without converting its names gives: the game finds its data beside it."""
    if not near(game.pixel(game.shot(os.path.join(tmp, "opening.png")), 2, 2), TITLE):
        fail("the title picture is not shown: the data folder was not found")
    if len(game.windows()) != 1:
        fail("a message box opened: the opening script was not found")
    opened = []
    fds = "/proc/%d/fd" % game.proc.pid
    for fd in os.listdir(fds):
        try:
            opened.append(os.readlink(os.fsencode(os.path.join(fds, fd))))
        except OSError:
            pass
    if not any(path.endswith(SJIS_NAME + b"/bgm.wav") for path in opened):
        fail("the music file is not open: %r" % opened)
    case_cycle(game, tmp)


SJIS_NAME = "遊ぶ ゲーム".encode("cp932")


def main():
    mokero, data, case = sys.argv[1:4]
    for tool in ("Xvfb", "xdotool", "import", "convert"):
        if not shutil.which(tool):
            fail("%s is missing (tools/setup-debian.sh installs it)" % tool)
    tmp = tempfile.mkdtemp(prefix="mokero-e2e-")
    display = Display()
    game = None
    try:
        cwd = None
        if case == "installed":
            exe = mokero
        elif case == "sjis-folder":
            # Started from elsewhere, so that its working folder cannot help.
            exe = os.path.join(install(mokero, generated_data(tmp), tmp, SJIS_NAME), "mokero")
            cwd = "/"
        else:
            if case == "cycle":
                data = generated_data(tmp)
            exe = os.path.join(install(mokero, data, tmp), "mokero")
        game = Game(display, exe, cwd=cwd)
        {"first-page": case_first_page, "installed": case_first_page, "cycle": case_cycle,
         "sjis-folder": case_sjis_folder}[case](game, tmp)
        game.end_cleanly()
        print("1 passed, 0 failed")
    finally:
        if game:
            game.close()
        display.close()
        if os.environ.get("KEEP_E2E") is None:
            shutil.rmtree(tmp, ignore_errors=True)
        else:
            print("kept", tmp)


if __name__ == "__main__":
    main()
