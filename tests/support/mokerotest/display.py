"""A private X server for one test, and closing a window as a window
manager's close button does."""
import ctypes
import ctypes.util
import fcntl
import os
import shutil
import subprocess
import tempfile
import time

from mokerotest import report

SCREEN = (1366, 768)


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
            report.fail("Xvfb on %s does not answer:\n%s" % (self.name, self.output()))
        if window_manager:
            self.start_window_manager()

    def start_window_manager(self):
        if not shutil.which("openbox"):
            report.fail("openbox is missing (tools/setup-debian.sh installs it)")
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
        report.fail("openbox did not start:\n" + self.output())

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
        report.fail("cannot open display " + display_name)
    ev = _XEvent()
    ev.xclient.type = 33  # ClientMessage
    ev.xclient.window = win
    ev.xclient.message_type = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
    ev.xclient.format = 32
    ev.xclient.data[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
    x.XSendEvent(d, win, 0, 0, ctypes.byref(ev))
    x.XFlush(d)
    x.XCloseDisplay(d)
