#!/usr/bin/env python3
"""The real game on broken data folders, played through a whole tour.

Every case installs the game into a fresh folder (its path has spaces and
Japanese characters) with a small generated data folder, breaks that folder
in one way, starts the game on a private X server and plays: the opening, a
click, a right-click skip, answers, the report board opened and closed, a
submission, the review and an ending skipped through to the next opening.
Message boxes are closed with Return as a player would. Throughout, the game
must stay alive, keep answering (the board changes the screen), keep its
resident memory under a bound, and end cleanly when its window is closed.

While it plays, the longest time between two frames the window could have
shown is measured from outside it (frames.py), and so is the time from the
close request at the end to the exit; a case whose folder makes the game
work long also closes a second game in the middle of that work. Each must
stay under its bound; the figures are printed for every case.

usage: hostile.py MOKERO [--rss-mb N] [--frame-ms N] [--close-ms N] [--jobs N] [CASE ...]
"""
import argparse
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import traceback
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
from mokerotest import report  # noqa: E402
from mokerotest.data import TITLE, generated_data, write_script  # noqa: E402
from mokerotest.display import Display  # noqa: E402
from mokerotest.game import Game, install  # noqa: E402
from mokerotest.gif import flat_gif, solid_gif  # noqa: E402
from mokerotest.report import near  # noqa: E402
from frames import FrameProbe  # noqa: E402

WHITE = (255, 255, 255)


class CaseFailed(Exception):
    pass


# The helpers end the process on a failure; here a failure ends one case.
def _fail(msg):
    raise CaseFailed(msg)


report.fail = _fail


# ---- ways to break a data folder ---------------------------------------

def gifs(folder):
    img = os.path.join(folder, "img")
    return [os.path.join(img, f) for f in sorted(os.listdir(img)) if f.endswith(".gif")]


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def rewrite_gifs(make):
    def apply(folder):
        for i, path in enumerate(gifs(folder)):
            with open(path, "rb") as f:
                old = f.read()
            write(path, make(old, i))
    return apply


def claims_huge(old, i):
    # A logical screen or a first frame of 60000 x 60000 pixels, in a few bytes.
    if i % 2:
        return b"GIF89a" + struct.pack("<HHBBB", 60000, 60000, 0, 0, 0) + \
            b",\0\0\0\0\1\0\1\0\0\2\2\x4c\x01\0;"
    return b"GIF89a" + struct.pack("<HHBBB", 1, 1, 0, 0, 0) + \
        b"," + struct.pack("<HHHHB", 0, 0, 60000, 60000, 0) + b"\2\2\x4c\x01\0;"


def random_bytes(seed, n):
    return random.Random(seed).randbytes(n)


def big_picture(folder):
    subprocess.run(["convert", "-size", "5000x5000", "xc:rgb(250,200,40)",
                    os.path.join(folder, "img", "ttl.gif")], check=True)


def animated_title(folder, frames=500):
    """The title as an animation; only its first frame (the title colour) is shown."""
    path = os.path.join(folder, "img", "ttl.gif")
    solid_gif(path, 40, 30, TITLE)
    with open(path, "rb") as f:
        one = f.read()
    head, image = one[:13 + 12], one[13 + 12:-1]
    rng = random.Random(8)
    out = head + b"\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00"
    for n in range(frames):
        # Every later frame brings a colour table of its own.
        table = bytes(TITLE) + bytes(9) if n == 0 else rng.randbytes(3) + bytes(9)
        gce = b"\x21\xf9\x04\x04\x02\x00\x00\x00"
        desc = image[:9] + bytes([0x81])  # a local table of four colours
        out += gce + desc + table + image[10:]
    write(path, out + b";")


def pictures_at_the_limit(folder):
    """Every picture 8192 x 8192, the largest the game decodes, in some 50 KB each."""
    for path in gifs(folder):
        flat_gif(path, 8192, 8192, (250, 200, 40) if path.endswith("ttl.gif") else (40, 80, 200))


def title_at_the_limit(folder):
    flat_gif(os.path.join(folder, "img", "ttl.gif"), 8192, 8192, (250, 200, 40))


def then(*breakers):
    def apply(folder):
        for b in breakers:
            b(folder)
    return apply


def script(name, data):
    def apply(folder):
        write(os.path.join(folder, "txt", name + ".txt"), data)
    return apply


def lines(name, *text):
    def apply(folder):
        write_script(folder, name, list(text))
    return apply


def bad_cp932_everywhere(folder):
    bad = [b"\x81", b"\xa0\x80\xfd\xfe\xff", b"\x82\x20\x83\x7f", b">ive \x81\x7f\xfd",
           b"\xe0\x3f\xfc", b"rep0 \x85\x40 repten \x81"]
    for name in ("opn", "rep", "end0", "end1"):
        write(os.path.join(folder, "txt", name + ".txt"), b"\r\n".join(bad) + b"\r\n\x81")


def music(data):
    def apply(folder):
        path = os.path.join(folder, "bgm.wav")
        if data is None:
            os.remove(path)
        else:
            with open(path, "rb") as f:
                old = f.read()
            write(path, data(old))
    return apply


def wav_claiming_gigabytes(old):
    fmt = old[12:36]  # the tone's "fmt " chunk
    return b"RIFF" + struct.pack("<I", 0xFFFFFFF0) + b"WAVE" + fmt + \
        b"data" + struct.pack("<I", 0xFFFFFFC0) + old[44:1044]


def remove(*names):
    def apply(folder):
        for n in names:
            shutil.rmtree(os.path.join(folder, n))
    return apply


def named_pipes(folder):
    """Scripts, pictures and the music as named pipes: opening one to read would wait for ever."""
    for path in [os.path.join(folder, "txt", f) for f in os.listdir(os.path.join(folder, "txt"))] + \
            gifs(folder) + [os.path.join(folder, "bgm.wav")]:
        os.remove(path)
        os.mkfifo(path)


# ---- the table ---------------------------------------------------------
# name, how the folder is broken, and what the tour must see: `dialogs` is
# True when message boxes must appear, False when none may, None when either
# is right; `opening` is the main picture's colour on the first page, or None.

# `busy_close` are the clicks (grid x, y, button) after which a second game is
# closed while it works on what they started; `extra_mb` raises the memory
# bound for a folder whose pictures the game may decode at their largest, and
# `frame_ms` the bound between frames where a step cannot be split. A `heavy`
# case keeps the machine busy for seconds: those run after the others, two
# at a time, so that what they measure is the game's and not the machine's
# load, and not in a sanitizer build, where the work takes many times longer.

class Case:
    def __init__(self, name, breaker=None, dialogs=False, opening=None, readonly=False,
                 folder=None, hear=False, busy_close=None, extra_mb=0, frame_ms=None, heavy=False):
        self.name, self.breaker, self.dialogs, self.opening = name, breaker, dialogs, opening
        self.readonly, self.folder, self.hear = readonly, folder, hear
        self.busy_close, self.extra_mb, self.frame_ms = busy_close, extra_mb, frame_ms
        self.heavy = heavy


CASES = [
    Case("no txt folder", remove("txt"), dialogs=True),
    Case("no img folder", remove("img"), opening=WHITE),
    Case("pictures of zero bytes", rewrite_gifs(lambda old, i: b""), opening=WHITE),
    Case("pictures of random bytes",
         rewrite_gifs(lambda old, i: (b"GIF89a" if i % 2 else b"") + random_bytes(i, 3000)), opening=WHITE),
    Case("pictures cut short", rewrite_gifs(lambda old, i: old[:len(old) // 2]), opening=WHITE),
    Case("pictures claiming 60000 x 60000", rewrite_gifs(claims_huge), opening=WHITE),
    # Its 100 MB canvas is made in one step too (see the pictures at the
    # size limit below): some 40 ms on an idle machine, but once over a
    # second with two suites running side by side.
    Case("a 5000 x 5000 picture", big_picture, frame_ms=2000),
    Case("an animation of 500 frames", animated_title, opening=TITLE),
    Case("opening of random bytes", script("opn", random_bytes(1, 64 * 1024)), dialogs=None),
    Case("a 50 MB line without a break", script("opn", b"x" * (50 << 20))),
    Case("a million empty lines", script("opn", b"\r\n" * 1000000 + "最後の行".encode("cp932"))),
    Case("three million empty lines after the first page",
         script("opn", "一行目\r\n".encode("cp932") + b"\r\n" * 3000000 + "最後の行".encode("cp932")),
         busy_close=[(3, 5, 1)], heavy=True),
    # Qt's GIF reader makes the whole 256 MiB canvas of such a picture in one
    # step, about 300 ms on an idle machine and up to seven times that on a
    # busy one, before it decodes in the pieces it is given (without the
    # pieces: 4 s between frames, 24 s from a close to the exit).
    Case("every picture at the size limit", pictures_at_the_limit, opening=(250, 200, 40), extra_mb=250,
         busy_close=[(3, 5, 1), (3, 5, 1), (7, 0.25, 1)], frame_ms=3000, heavy=True),
    Case("a review that starts itself, under a title at the size limit",
         then(title_at_the_limit, lines("rep", ">ive rep")), dialogs=True, opening=(250, 200, 40),
         extra_mb=250, heavy=True),
    Case("a jump name that is markup", lines("opn", "一行", ">ive <img src=/dev/zero><a href=x>y</a>"),
         dialogs=True),
    Case("a script that jumps to itself", lines("opn", ">ive opn"), dialogs=True),
    Case("an opening that starts a new game", lines("opn", ">end"), dialogs=True),
    Case("a jump out through ..", lines("opn", "一行", ">ive ../../../../../etc/passwd"), dialogs=True),
    Case("a jump to an absolute path", lines("opn", "一行", ">ive /etc/hostname"), dialogs=True),
    Case("a jump into a missing folder", lines("opn", "一行", ">ive no/such/folder"), dialogs=True),
    Case("a jump name holding a NUL", script("opn", b"x\r\n>ive opn\x00b\r\n"), dialogs=True),
    # The message box lays out the thousand characters it shows of the name
    # in one step, some 100 ms on an idle machine, over a second on a busy one.
    Case("a jump name of 10000 characters", lines("opn", "一行", ">ive " + "あa" * 5000), dialogs=True,
         frame_ms=2000),
    Case("invalid code page 932 everywhere", bad_cp932_everywhere, dialogs=None),
    Case("no music", music(None)),
    Case("music of zero bytes", music(lambda old: b"")),
    Case("music cut short", music(lambda old: old[:600])),
    Case("music of random bytes", music(lambda old: random_bytes(3, 100000))),
    Case("music claiming gigabytes", music(wav_claiming_gigabytes)),
    Case("scripts and pictures as named pipes", named_pipes, dialogs=True),
    Case("a read-only file system", readonly=True),
    Case("a program folder with spaces and Japanese", folder="  研究 所 (テスト)/もけろ さん の フォルダ  ",
         hear=True),
]


# ---- the tour ----------------------------------------------------------

class Tour:
    def __init__(self, game, tmp, rss_limit):
        self.g, self.tmp, self.rss_limit = game, tmp, rss_limit
        # In the main picture's corner, where no click of the tour lands and
        # no pixel the tour reads lies.
        self.probe = FrameProbe(game.d.name, *game.at(0.02, 0.02))
        self.dialogs = 0
        self.rss = 0
        self.shots = 0

    def check(self, what):
        if not self.g.alive():
            raise CaseFailed("the game ended %s (status %s):\n%s"
                             % (what, self.g.proc.returncode, self.g.output()[-3000:]))
        self.dialogs += self.g.dismiss_dialogs()
        self.rss = max(self.rss, self.g.rss_mb())
        if self.rss > self.rss_limit:
            raise CaseFailed("resident memory %d MB > %d MB %s" % (self.rss, self.rss_limit, what))

    def click(self, ux, uy, button=1, what="after a click"):
        self.g.click(ux, uy, button)
        self.check(what)

    def shot(self):
        self.shots += 1
        return self.g.shot(os.path.join(self.tmp, "shot%d.png" % self.shots))

    # A game may be busy for seconds (a million empty lines in a sanitizer
    # build on a loaded machine): clicks then wait in the queue, and what the
    # screen must show is waited for, not expected at once.
    def painted(self, shot):
        """The bare window right of the main picture is white once the game has drawn."""
        return near(self.g.pixel(shot, 5, 2), WHITE, 12)

    def wait_painted(self, what, timeout=30.0):
        deadline = time.time() + timeout
        while not self.painted(self.shot()):
            if time.time() > deadline:
                raise CaseFailed("the window was never drawn " + what)
            time.sleep(0.3)

    def changes_from(self, before, timeout=30.0):
        """The screen once it differs from `before` and then stays as it is
        for a second (the board of pictures at the size limit takes seconds
        to decode), or None after `timeout`."""
        deadline = time.time() + timeout
        while True:
            now = self.shot()
            if changed(before, now):
                time.sleep(1.0)
                again = self.shot()
                if not changed(now, again):
                    return again
                continue
            if time.time() > deadline:
                return None
            time.sleep(0.2)

    def choice_phase(self):
        # The answer buttons stand where the text area and bare window are otherwise.
        shot = self.shot()
        return self.painted(shot) and self.g.darkest(shot, 6.1, 0.1, 1.8, 3.8) < 0.5

    def skip_to_choice(self, what, timeout=30.0):
        deadline = time.time() + timeout
        while not self.choice_phase():
            if time.time() > deadline:
                raise CaseFailed("the choice phase never opened " + what)
            self.click(3, 5, 3, what)
            time.sleep(0.6)
            self.check(what)


def changed(a, b):
    r = subprocess.run(["compare", "-metric", "AE", a, b, "null:"], capture_output=True, text=True)
    return float(r.stderr.split()[0]) > 200


def tour(game, tmp, case, rss_limit):
    t = Tour(game, tmp, rss_limit)
    try:
        return tour_with(t, game, case)
    finally:
        t.frame_ms = t.probe.stop()


def tour_with(t, game, case):
    time.sleep(0.5)
    t.check("at start-up")
    t.wait_painted("at start-up")
    if case.opening is not None:
        deadline = time.time() + 15
        while not near(game.pixel(t.shot(), 2, 2), case.opening, 12):
            if time.time() > deadline:
                raise CaseFailed("main picture at the opening is %s, not %s"
                                 % (game.pixel(t.shot(), 2, 2), case.opening))
            time.sleep(0.2)
    t.click(3, 5, 1, "after the first click")
    t.skip_to_choice("after a right-click skip")

    for n in (0, 4, 9):
        t.click(*game.spot("Com", n), 1, "after an answer")
    before = t.shot()
    t.click(*game.spot("ComRepSee", 0), 1, "after opening the board")  # レポート
    opened = t.changes_from(before)
    if not opened:
        raise CaseFailed("opening the report board did not change the screen")
    t.click(*game.spot("ComRepSee", 1), 1, "after closing the board")  # 研究所
    if not t.changes_from(opened):
        raise CaseFailed("closing the report board did not change the screen")

    t.click(*game.spot("ComRepSee", 0), 1, "after opening the board again")
    t.click(*game.spot("ComRep"), 1, "after the submission")  # 提出
    time.sleep(0.3)
    t.check("during the review")
    # The review, its ending, and the next opening, each skipped through.
    for _ in range(3):
        t.click(3, 5, 1, "in the review")
        t.skip_to_choice("after the review")

    if game.d.run("xdotool", "getwindowname", game.win).strip() != "もけろさん":
        raise CaseFailed("the window no longer carries its title")
    t.check("at the end")
    return t


# ---- running a case ----------------------------------------------------

def hears_music(path):
    """True when SDL's disk output holds sound that is not silence."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError:
        return False
    return any(b != 0 for b in data[4096:200000])


def read_only_argv(folder, exe):
    """The program folder bound read-only over itself in a mount namespace of
    the game's own (root), or made unwritable (any other user)."""
    if os.geteuid() != 0:
        subprocess.run(["chmod", "-R", "a-w", folder], check=True)
        if os.access(folder, os.W_OK):
            return None, "chmod -R a-w left the folder writable"
        return [exe], "chmod -R a-w as a non-root user"
    probe = subprocess.run(["unshare", "-m", "true"], capture_output=True)
    if probe.returncode != 0:
        return None, "cannot make a mount namespace: " + probe.stderr.decode(errors="replace")
    script = 'mount --make-rprivate / && mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" "$1" ' \
             '&& if touch "$1/probe" 2>/dev/null; then echo writable >&2; exit 3; fi && exec "$2"'
    return ["unshare", "-m", "sh", "-c", script, "sh", folder, exe], "a read-only bind mount (unshare -m)"


def timed_quit(game):
    """Closes the window; the exit status and the ms until the process ended."""
    start = time.monotonic()
    status = game.quit()
    return status, 1000 * (time.monotonic() - start)


def busy_close(display, exe, env, argv, clicks):
    """A second game, closed while it works on what `clicks` started; the ms to its exit."""
    game = Game(display, exe, env=env, argv=argv)
    try:
        time.sleep(0.5)
        for ux, uy, button in clicks:
            game.dismiss_dialogs()
            game.click(ux, uy, button)
        status, ms = timed_quit(game)
        if status is None:
            raise CaseFailed("a close in the middle of the work did not end the game")
        return ms
    finally:
        game.close()


def run_case(mokero, case, rss_limit, frame_limit, close_limit):
    tmp = tempfile.mkdtemp(prefix="mokero-hostile-")
    display = game = None
    note = ""
    try:
        data = generated_data(os.path.join(tmp, "made"))
        root = os.path.join(tmp, "root")
        if case.folder:
            root = os.path.join(root, os.path.dirname(case.folder))
        folder = install(mokero, data, root)
        if case.folder:
            new = os.path.join(root, os.path.basename(case.folder))
            os.rename(folder, new)
            folder = new
        exe = os.path.join(folder, "mokero")
        if case.breaker:
            case.breaker(folder)
        argv = [exe]
        if case.readonly:
            argv, note = read_only_argv(folder, exe)
            if argv is None:
                return case.name, "skipped", note
        display = Display()
        env = dict(display.env)
        audio = os.path.join(tmp, "audio.raw")
        if case.hear:
            env.update(SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=audio)
        game = Game(display, exe, env=env, argv=argv)
        t = tour(game, tmp, case, rss_limit + case.extra_mb)
        if case.dialogs is True and t.dialogs == 0:
            raise CaseFailed("no message box appeared")
        if case.dialogs is False and t.dialogs:
            raise CaseFailed("%d message boxes appeared" % t.dialogs)
        if case.hear and not hears_music(audio):
            raise CaseFailed("no music was played")
        status, close_ms = timed_quit(game)
        if status != 0:
            raise CaseFailed("closing the window did not end the game cleanly (status %s):\n%s"
                             % (status, game.output()[-3000:]))
        busy_ms = busy_close(display, exe, env, argv, case.busy_close) if case.busy_close else None
        figures = "frames %.0f ms apart at most, exit %.0f ms after the close" % (t.frame_ms, close_ms)
        if busy_ms is not None:
            figures += ", %.0f ms after a close while busy" % busy_ms
        frame_limit = max(frame_limit, case.frame_ms or 0)
        if t.frame_ms > frame_limit:
            raise CaseFailed("%s: frames more than %d ms apart" % (figures, frame_limit))
        if max(close_ms, busy_ms or 0) > close_limit:
            raise CaseFailed("%s: an exit more than %d ms after the close" % (figures, close_limit))
        detail = "%d message boxes, %d MB at most, %s" % (t.dialogs, t.rss, figures)
        return case.name, "passed", detail + (", " + note if note else "")
    except CaseFailed as e:
        out = game.output()[-2000:] if game else ""
        return case.name, "FAILED", str(e) + ("\n--- game output ---\n" + out if out.strip() else "")
    except Exception:
        return case.name, "FAILED", traceback.format_exc()
    finally:
        if game:
            game.close()
        if display:
            display.close()
        if os.environ.get("KEEP_E2E") is None:
            subprocess.run(["chmod", "-R", "u+w", tmp])
            shutil.rmtree(tmp, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("mokero")
    ap.add_argument("cases", nargs="*")
    ap.add_argument("--rss-mb", type=int, default=300)
    ap.add_argument("--frame-ms", type=int, default=250)
    ap.add_argument("--close-ms", type=int, default=250)
    ap.add_argument("--sanitized", action="store_true", help="a sanitizer build: no heavy cases")
    ap.add_argument("--jobs", type=int, default=max(4, min(12, 2 * len(os.sched_getaffinity(0)))))
    args = ap.parse_intermixed_args()
    for tool in ("Xvfb", "xdotool", "import", "convert", "compare"):
        if not shutil.which(tool):
            print("FAIL: %s is missing (tools/setup-debian.sh installs it)" % tool)
            return 1
    cases = [c for c in CASES if not args.cases or c.name in args.cases]
    if args.cases and len(cases) != len(args.cases):
        print("unknown case; the cases are:\n  " + "\n  ".join(c.name for c in CASES))
        return 2
    def run(c):
        if c.heavy and args.sanitized:
            return c.name, "skipped", "heavy: timed in the plain build only"
        return run_case(args.mokero, c, args.rss_mb, args.frame_ms, args.close_ms)

    with ThreadPoolExecutor(args.jobs) as pool:
        results = list(pool.map(run, [c for c in cases if not c.heavy]))
    with ThreadPoolExecutor(2) as pool:
        results += list(pool.map(run, [c for c in cases if c.heavy]))
    failed = 0
    for name, outcome, detail in results:
        print("%-62s %s  %s" % (name, outcome, detail))
        failed += outcome == "FAILED"
    print("%d passed, %d failed, %d skipped" % (
        sum(r[1] == "passed" for r in results), failed, sum(r[1] == "skipped" for r in results)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
