"""The real game started on a display, seen and clicked as a player would,
and installed into a folder of its own."""
import os
import shutil
import subprocess
import tempfile
import time

from mokerotest import layout, report
from mokerotest.display import close_window
from mokerotest.process import stop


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
            report.fail("no window named もけろさん appeared\n%s\n--- X server ---\n%s" % (out, self.d.output()))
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
            report.fail("the game ended by itself (status %s):\n%s" % (self.proc.returncode, self.output()))
        status = self.quit()
        if status != 0:
            report.fail("closing the window did not end the game cleanly (status %s):\n%s"
                 % (status, self.output()))

    def windows(self):
        return self.d.run("xdotool", "search", "--onlyvisible", "--name", "もけろさん").split()

    # Window grid units: 8.2 across, 6.2 down, the grid starting at 0.1.
    def at(self, ux, uy):
        return (self.x + round((ux + 0.1) * self.w / 8.2), self.y + round((uy + 0.1) * self.h / 6.2))

    def place(self, name, n=None):
        """A control's rectangle (x, y, w, h) on the screen, by the game's
        names: place("Lbl"), place("Com", 3)."""
        r = layout.places(self.w, self.h)[name]
        x, y, w, h = r if n is None else r[n]
        return self.x + x, self.y + y, w, h

    def spot(self, name, n=None):
        """The grid point at the middle of a control, for click() and pixel()."""
        x, y, w, h = self.place(name, n)
        return ((x - self.x + w / 2) * 8.2 / self.w - 0.1, (y - self.y + h / 2) * 6.2 / self.h - 0.1)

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
        stop(self.proc, 5)
        self.out.close()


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
