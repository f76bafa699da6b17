"""Measures how long a window goes without a frame, from outside it, on a
real X server: a small window of a colour the game never shows is mapped
over a point of the game's window and taken away again; the X server leaves
that colour there (Qt's windows have no background of their own) until the
game paints the exposed point. The longest such wait while the game plays is
the longest time between two frames it could have shown."""
import ctypes
import os
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import xscreen  # noqa: E402

_x = xscreen._x
_Window = ctypes.c_ulong


class _SetAttributes(ctypes.Structure):
    _fields_ = [("background_pixmap", ctypes.c_ulong), ("background_pixel", ctypes.c_ulong),
                ("border_pixmap", ctypes.c_ulong), ("border_pixel", ctypes.c_ulong),
                ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                ("save_under", ctypes.c_int), ("event_mask", ctypes.c_long),
                ("do_not_propagate_mask", ctypes.c_long), ("override_redirect", ctypes.c_int),
                ("colormap", ctypes.c_ulong), ("cursor", ctypes.c_ulong)]


_x.XCreateWindow.restype = _Window
_x.XCreateWindow.argtypes = [ctypes.c_void_p, _Window, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                             ctypes.c_uint, ctypes.c_int, ctypes.c_uint, ctypes.c_void_p, ctypes.c_ulong,
                             ctypes.POINTER(_SetAttributes)]
_x.XMapRaised.argtypes = [ctypes.c_void_p, _Window]
_x.XUnmapWindow.argtypes = [ctypes.c_void_p, _Window]
_x.XDestroyWindow.argtypes = [ctypes.c_void_p, _Window]

_CW_BACK_PIXEL = 1 << 1
_CW_OVERRIDE_REDIRECT = 1 << 9
_INPUT_OUTPUT = 1
MARK = (255, 0, 255)  # no picture of the tests' data folders, no control of the game


class FrameProbe:
    """Probes the point (x, y) of the screen from a thread of its own until
    stopped; `longest` is the longest wait for a frame, in seconds."""

    def __init__(self, display_name, x, y, pause=0.03):
        self.screen = xscreen.Screen(display_name)
        self.x, self.y, self.pause = x, y, pause
        attrs = _SetAttributes(background_pixel=0xFF00FF, override_redirect=1)
        self.mark = _x.XCreateWindow(self.screen.d, self.screen.root, x - 2, y - 2, 5, 5, 0, 0, _INPUT_OUTPUT, None,
                                     _CW_BACK_PIXEL | _CW_OVERRIDE_REDIRECT, ctypes.byref(attrs))
        self.longest = 0.0
        self.probes = 0
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._run, daemon=True)
        self._thread.start()

    def _marked(self):
        g = self.screen.grab(self.x, self.y, 1, 1)
        return g is not None and g.pixel(0, 0) == MARK

    def _run(self):
        d = self.screen.d
        while not self._stop.is_set():
            _x.XMapRaised(d, self.mark)
            _x.XSync(d, 0)
            _x.XUnmapWindow(d, self.mark)
            _x.XSync(d, 0)
            start = time.monotonic()
            while self._marked() and not self._stop.is_set():
                time.sleep(0.001)
            waited = time.monotonic() - start
            if not self._stop.is_set():
                self.longest = max(self.longest, waited)
                self.probes += 1
            self._stop.wait(self.pause)

    def stop(self):
        """Stops probing; the longest wait in ms."""
        self._stop.set()
        self._thread.join()
        _x.XDestroyWindow(self.screen.d, self.mark)
        self.screen.close()
        return 1000 * self.longest
