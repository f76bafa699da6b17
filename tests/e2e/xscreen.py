"""Reads an X server's screen directly through Xlib, fast enough to see a
frame that stays on the screen for a few milliseconds: finds the game's
window by its process id, tells its place and its frame's, and copies
rectangles of the screen."""
import ctypes
import ctypes.util

_x = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
_Window = ctypes.c_ulong
_ErrorHandler = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)


class _Image(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


class _Attributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", _Window), ("c_class", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


_x.XOpenDisplay.restype = ctypes.c_void_p
_x.XOpenDisplay.argtypes = [ctypes.c_char_p]
_x.XDefaultRootWindow.restype = _Window
_x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
_x.XInternAtom.restype = ctypes.c_ulong
_x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
_x.XQueryTree.argtypes = [ctypes.c_void_p, _Window, ctypes.POINTER(_Window), ctypes.POINTER(_Window),
                          ctypes.POINTER(ctypes.POINTER(_Window)), ctypes.POINTER(ctypes.c_uint)]
_x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, _Window, ctypes.POINTER(_Attributes)]
_x.XGetWindowProperty.argtypes = [ctypes.c_void_p, _Window, ctypes.c_ulong, ctypes.c_long, ctypes.c_long,
                                  ctypes.c_int, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                  ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
                                  ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
_x.XTranslateCoordinates.argtypes = [ctypes.c_void_p, _Window, _Window, ctypes.c_int, ctypes.c_int,
                                     ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
                                     ctypes.POINTER(_Window)]
_x.XGetImage.restype = ctypes.POINTER(_Image)
_x.XGetImage.argtypes = [ctypes.c_void_p, _Window, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                         ctypes.c_ulong, ctypes.c_int]
_x.XDestroyImage.argtypes = [ctypes.POINTER(_Image)]
_x.XFree.argtypes = [ctypes.c_void_p]
_x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
_x.XCloseDisplay.argtypes = [ctypes.c_void_p]
_x.XSetErrorHandler.argtypes = [_ErrorHandler]

# A window may go away between two requests; Xlib's default handler would end
# the test for that.
_ignore_errors = _ErrorHandler(lambda display, event: 0)
_x.XSetErrorHandler(_ignore_errors)

_IS_VIEWABLE = 2
_Z_PIXMAP = 2
_XA_CARDINAL = 6


class Screen:
    def __init__(self, display_name):
        self.d = _x.XOpenDisplay(display_name.encode())
        if not self.d:
            raise RuntimeError("cannot open display " + display_name)
        self.root = _x.XDefaultRootWindow(self.d)
        self.pid_atom = _x.XInternAtom(self.d, b"_NET_WM_PID", 0)

    def close(self):
        _x.XCloseDisplay(self.d)

    def children(self, win):
        root, parent = _Window(), _Window()
        kids, n = ctypes.POINTER(_Window)(), ctypes.c_uint()
        if not _x.XQueryTree(self.d, win, ctypes.byref(root), ctypes.byref(parent), ctypes.byref(kids),
                             ctypes.byref(n)):
            return [], 0
        out = [kids[i] for i in range(n.value)]
        if kids:
            _x.XFree(kids)
        return out, parent.value

    def parent(self, win):
        return self.children(win)[1]

    def cardinal(self, win, atom):
        kind, fmt, n, after = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
        prop = ctypes.c_void_p()
        if _x.XGetWindowProperty(self.d, win, atom, 0, 1, 0, _XA_CARDINAL, ctypes.byref(kind), ctypes.byref(fmt),
                                 ctypes.byref(n), ctypes.byref(after), ctypes.byref(prop)) != 0:
            return None
        value = ctypes.cast(prop, ctypes.POINTER(ctypes.c_long))[0] if prop and n.value else None
        if prop:
            _x.XFree(prop)
        return value

    def viewable(self, win):
        a = _Attributes()
        return bool(_x.XGetWindowAttributes(self.d, win, ctypes.byref(a))) and a.map_state == _IS_VIEWABLE

    def window_of(self, pid):
        """The largest viewable window of process PID, or None."""
        best, best_area, todo = None, 0, [self.root]
        while todo:
            win = todo.pop()
            kids, _ = self.children(win)
            todo.extend(kids)
            if win != self.root and self.cardinal(win, self.pid_atom) == pid and self.viewable(win):
                _, _, w, h = self.geometry(win)
                if w * h > best_area:
                    best, best_area = win, w * h
        return best

    def geometry(self, win):
        """The window's inside: x, y on the screen, width, height."""
        a = _Attributes()
        if not _x.XGetWindowAttributes(self.d, win, ctypes.byref(a)):
            return 0, 0, 0, 0
        x, y, child = ctypes.c_int(), ctypes.c_int(), _Window()
        _x.XTranslateCoordinates(self.d, win, self.root, 0, 0, ctypes.byref(x), ctypes.byref(y), ctypes.byref(child))
        return x.value, y.value, a.width, a.height

    def outer(self, win):
        """The window with the frame a window manager put around it."""
        while True:
            parent = self.parent(win)
            if not parent or parent == self.root:
                return self.geometry(win)
            win = parent

    def grab(self, x, y, w, h):
        """The screen's pixels in that rectangle, as rows of (r, g, b)."""
        img = _x.XGetImage(self.d, self.root, x, y, w, h, 0xFFFFFFFF, _Z_PIXMAP)
        if not img:
            return None
        i = img.contents
        raw = ctypes.string_at(i.data, i.bytes_per_line * i.height)
        bpl, width, height = i.bytes_per_line, i.width, i.height
        _x.XDestroyImage(img)
        return Grab(raw, bpl, width, height)


class Grab:
    """32-bit pixels in the server's order (blue, green, red, pad)."""
    def __init__(self, raw, bpl, width, height):
        self.raw, self.bpl, self.width, self.height = raw, bpl, width, height

    def pixel(self, x, y):
        o = y * self.bpl + 4 * x
        b, g, r = self.raw[o], self.raw[o + 1], self.raw[o + 2]
        return r, g, b

    def pixels(self):
        for y in range(self.height):
            row = self.raw[y * self.bpl:y * self.bpl + 4 * self.width]
            for x in range(self.width):
                yield row[4 * x + 2], row[4 * x + 1], row[4 * x]
