// Watches a region of an X screen for a condition on its pixels, and plays
// mouse clicks and key presses, for the benchmark driver. It reads one
// command a line on stdin and answers one line on stdout, with times from
// CLOCK_MONOTONIC in nanoseconds (Python's time.monotonic_ns() reads the
// same clock, so the driver can time a program it started itself):
//
//   wait x=X y=Y w=W h=H [dark=N] [light=N] [timeout=MS] [every=MS]
//       -> "ok NS dark light" once at least N dark pixels (every channel
//          below 100) and at least N light ones (every channel above 200)
//          are in the region; "timeout NS dark light" otherwise
//   count x=X y=Y w=W h=H   -> "ok NS dark light"
//   frames x=X y=Y w=W h=H ex=X ey=Y ew=W eh=H [dark=N] [light=N] [timeout=MS]
//       -> "ok NS FRAMES" once the second region holds N dark (and N light)
//          pixels, with
//          the number of times the first region's pixels changed on the
//          screen until then (each poll that finds them new counts once)
//   click x=X y=Y [button=B] -> "ok NS", NS taken just before the press
//   key name=KEYSYM          -> "ok NS", NS taken just before the press
//   quit
//
// The region is read through shared memory where the server allows it, so
// that a poll every millisecond costs the server little.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

namespace {

long long nowNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

void sleepMs(int ms)
{
    timespec t{ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&t, nullptr);
}

struct Counts {
    long dark = 0, light = 0;
};

class Grabber {
public:
    explicit Grabber(Display* d) : d_(d), root_(DefaultRootWindow(d))
    {
        int major, minor;
        Bool pixmaps;
        useShm_ = XShmQueryVersion(d_, &major, &minor, &pixmaps) && !std::getenv("SCREENWATCH_NO_SHM");
    }
    ~Grabber() { release(); }

    Counts count(int x, int y, int w, int h)
    {
        XImage* img = grab(x, y, w, h);
        Counts c;
        if (!img)
            return c;
        const unsigned long rm = img->red_mask, gm = img->green_mask, bm = img->blue_mask;
        const int rs = shift(rm), gs = shift(gm), bs = shift(bm);
        const bool direct = img->bits_per_pixel == 32 && img->byte_order == LSBFirst;
        for (int j = 0; j < h; ++j) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(img->data + std::size_t(j) * img->bytes_per_line);
            for (int i = 0; i < w; ++i) {
                const unsigned long p = direct ? row[i] : XGetPixel(img, i, j);
                const int r = int((p & rm) >> rs), g = int((p & gm) >> gs), b = int((p & bm) >> bs);
                if (r < 100 && g < 100 && b < 100)
                    ++c.dark;
                else if (r > 200 && g > 200 && b > 200)
                    ++c.light;
            }
        }
        if (!useShm_)
            XDestroyImage(img);
        return c;
    }

    // A hash of the region's pixels: tells one frame from the next.
    std::uint64_t hash(int x, int y, int w, int h)
    {
        XImage* img = grab(x, y, w, h);
        if (!img)
            return 0;
        std::uint64_t v = 1469598103934665603ULL;
        for (int j = 0; j < h; ++j) {
            const auto* row = reinterpret_cast<const unsigned char*>(img->data + std::size_t(j) * img->bytes_per_line);
            for (int i = 0; i < img->bytes_per_line; ++i)
                v = (v ^ row[i]) * 1099511628211ULL;
        }
        if (!useShm_)
            XDestroyImage(img);
        return v;
    }

private:
    static int shift(unsigned long mask)
    {
        int s = 0;
        while (mask && !(mask & 1)) {
            mask >>= 1;
            ++s;
        }
        return s;
    }

    XImage* grab(int x, int y, int w, int h)
    {
        if (!useShm_)
            return XGetImage(d_, root_, x, y, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
        if (!img_ || w != w_ || h != h_) {
            release();
            const int scr = DefaultScreen(d_);
            img_ = XShmCreateImage(d_, DefaultVisual(d_, scr), unsigned(DefaultDepth(d_, scr)), ZPixmap,
                                   nullptr, &shm_, unsigned(w), unsigned(h));
            shm_.shmid = shmget(IPC_PRIVATE, size_t(img_->bytes_per_line) * size_t(h), IPC_CREAT | 0600);
            shm_.shmaddr = img_->data = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
            shm_.readOnly = False;
            XShmAttach(d_, &shm_);
            XSync(d_, False);
            shmctl(shm_.shmid, IPC_RMID, nullptr);  // freed once both sides detach
            w_ = w;
            h_ = h;
        }
        if (!XShmGetImage(d_, root_, img_, x, y, AllPlanes))
            return nullptr;
        return img_;
    }

    void release()
    {
        if (!img_)
            return;
        XShmDetach(d_, &shm_);
        XDestroyImage(img_);
        shmdt(shm_.shmaddr);
        img_ = nullptr;
    }

    Display* d_;
    Window root_;
    bool useShm_ = false;
    XImage* img_ = nullptr;
    XShmSegmentInfo shm_{};
    int w_ = 0, h_ = 0;
};

std::map<std::string, std::string> args(std::istringstream& in)
{
    std::map<std::string, std::string> a;
    std::string tok;
    while (in >> tok) {
        const auto eq = tok.find('=');
        if (eq != std::string::npos)
            a[tok.substr(0, eq)] = tok.substr(eq + 1);
    }
    return a;
}

long num(const std::map<std::string, std::string>& a, const char* k, long dflt)
{
    const auto it = a.find(k);
    return it == a.end() ? dflt : std::strtol(it->second.c_str(), nullptr, 10);
}

}  // namespace

int main()
{
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "screenwatch: cannot open the display\n");
        return 1;
    }
    Grabber screen(d);
    Grabber ends(d);  // a second region, each keeping its shared image
    std::string line;
    std::cout << "ready" << std::endl;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string cmd;
        in >> cmd;
        const auto a = args(in);
        const int x = int(num(a, "x", 0)), y = int(num(a, "y", 0)), w = int(num(a, "w", 1)), h = int(num(a, "h", 1));
        if (cmd == "wait" || cmd == "count") {
            const long dark = num(a, "dark", 0), light = num(a, "light", 0);
            const long long deadline = nowNs() + num(a, "timeout", 30000) * 1000000LL;
            const int every = int(num(a, "every", 1));
            for (;;) {
                const Counts c = screen.count(x, y, w, h);
                const long long t = nowNs();
                const bool met = c.dark >= dark && c.light >= light;
                if (cmd == "count" || met || t > deadline) {
                    std::cout << (cmd == "count" || met ? "ok " : "timeout ") << t << ' ' << c.dark << ' '
                              << c.light << std::endl;
                    break;
                }
                sleepMs(every);
            }
        } else if (cmd == "frames") {
            const int ex = int(num(a, "ex", 0)), ey = int(num(a, "ey", 0));
            const int ew = int(num(a, "ew", 1)), eh = int(num(a, "eh", 1));
            const long dark = num(a, "dark", 0), light = num(a, "light", 0);
            const long long deadline = nowNs() + num(a, "timeout", 120000) * 1000000LL;
            long frames = 0;
            std::uint64_t last = screen.hash(x, y, w, h);
            for (;;) {
                const std::uint64_t now = screen.hash(x, y, w, h);
                if (now != last)
                    ++frames;
                last = now;
                const long long t = nowNs();
                const Counts end = ends.count(ex, ey, ew, eh);
                if (end.dark >= dark && end.light >= light) {
                    std::cout << "ok " << t << ' ' << frames << std::endl;
                    break;
                }
                if (t > deadline) {
                    std::cout << "timeout " << t << ' ' << frames << std::endl;
                    break;
                }
                sleepMs(1);
            }
        } else if (cmd == "click") {
            const unsigned button = unsigned(num(a, "button", 1));
            XTestFakeMotionEvent(d, DefaultScreen(d), x, y, CurrentTime);
            XSync(d, False);
            sleepMs(20);  // the pointer has arrived before the press
            const long long t = nowNs();
            XTestFakeButtonEvent(d, button, True, CurrentTime);
            XTestFakeButtonEvent(d, button, False, CurrentTime);
            XSync(d, False);
            std::cout << "ok " << t << std::endl;
        } else if (cmd == "key") {
            const auto it = a.find("name");
            const KeySym sym = XStringToKeysym(it == a.end() ? "space" : it->second.c_str());
            const KeyCode code = XKeysymToKeycode(d, sym);
            const long long t = nowNs();
            XTestFakeKeyEvent(d, code, True, CurrentTime);
            XTestFakeKeyEvent(d, code, False, CurrentTime);
            XSync(d, False);
            std::cout << "ok " << t << std::endl;
        } else if (cmd == "quit") {
            break;
        } else {
            std::cout << "error unknown command" << std::endl;
        }
    }
    XCloseDisplay(d);
    return 0;
}
