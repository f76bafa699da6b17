// The floor for start-up: a bare Xlib window of the given place and size,
// white, that draws one line of text in the server's core font at the given
// point when it is first exposed. No toolkit, no font library.
//
//   bench_xlib X Y W H TEXT_X TEXT_Y

#include <X11/Xlib.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv)
{
    if (argc < 7)
        return 2;
    const int x = atoi(argv[1]), y = atoi(argv[2]), w = atoi(argv[3]), h = atoi(argv[4]);
    const int tx = atoi(argv[5]), ty = atoi(argv[6]);
    Display* d = XOpenDisplay(NULL);
    if (!d)
        return 1;
    const int s = DefaultScreen(d);
    XSetWindowAttributes a;
    a.background_pixel = WhitePixel(d, s);
    a.override_redirect = False;
    a.event_mask = ExposureMask;
    Window win = XCreateWindow(d, RootWindow(d, s), x, y, (unsigned)w, (unsigned)h, 0, CopyFromParent, InputOutput,
                               CopyFromParent, CWBackPixel | CWEventMask, &a);
    XStoreName(d, win, "bench_xlib");
    GC gc = XCreateGC(d, win, 0, NULL);
    XSetForeground(d, gc, BlackPixel(d, s));
    XMapWindow(d, win);
    // Enough dark pixels for the watcher in any core font: the line twice.
    const char* line = "This is line 1 of the long script. This is line 1 of the long script.";
    for (;;) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == Expose && e.xexpose.count == 0) {
            XDrawString(d, win, gc, tx, ty, line, (int)strlen(line));
            XDrawString(d, win, gc, tx, ty + 1, line, (int)strlen(line));
            XFlush(d);
        }
    }
}
