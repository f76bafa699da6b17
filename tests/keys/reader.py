#!/usr/bin/env python3
"""Plays the real game with the keyboard under a real screen reader and
checks what it speaks.

Orca runs on a private X server, session bus and accessibility bus, with a
home of its own; it speaks through a private speech-dispatcher whose one
output module writes each utterance to a file instead of a sound card. The
game is played with xdotool's keys and what was spoken is read back.

Orca refuses to start while another Orca of the same user runs anywhere on
the machine: this waits for it (and for the other runs of this test, one at
a time) and skips with a message when it does not end in time. It never
stops an Orca it did not start.

usage: reader.py MOKERO
"""
import fcntl
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

from mokerotest.data import generated_data, write_script
from mokerotest.display import Display
from mokerotest.game import Game, install
from mokerotest.process import stop
from mokerotest.report import fail
from keys import Bus

SKIPPED = 77          # ctest's SKIP_RETURN_CODE for this test
WAIT_FOR_ORCA = 90    # seconds another Orca may keep running before this skips
SETTLE = 15           # seconds a spoken line may take on a loaded machine


def skip(msg):
    print("SKIP:", msg)
    sys.exit(SKIPPED)


def other_orcas():
    """Orca's own test: any process of this user named orca."""
    out = subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"], capture_output=True, text=True)
    return [int(p) for p in out.stdout.split()]


class OrcaTurn:
    """One Orca of this user at a time: the runs of this test take turns
    through a lock, and each waits until no other Orca runs."""

    def __enter__(self):
        self.f = open(os.path.join(tempfile.gettempdir(), "mokero-orca-%d.lock" % os.getuid()), "a")
        end = time.time() + WAIT_FOR_ORCA
        while True:
            try:
                fcntl.flock(self.f, fcntl.LOCK_EX | fcntl.LOCK_NB)
                break
            except BlockingIOError:
                if time.time() > end:
                    skip("another run of this test held Orca for %d s" % WAIT_FOR_ORCA)
                time.sleep(0.5)
        self.end = end
        self.wait_for_others(end)
        return self

    def wait_for_others(self, end):
        while other_orcas():
            if time.time() > end:
                skip("another Orca of this user (pid %s) ran for %d s; Orca will not start beside it, "
                     "and this test does not stop an Orca it did not start"
                     % (", ".join(map(str, other_orcas())), WAIT_FOR_ORCA))
            time.sleep(0.5)

    def start(self, orca, speech):
        """Starts Orca and waits for its first words; an Orca of another
        that started meanwhile is waited for again."""
        while True:
            o = orca()
            end = time.time() + SETTLE
            while not speech.lines():
                if o.proc.poll() is not None or time.time() > end:
                    break
                time.sleep(0.1)
            else:
                return o
            o.close()
            if "already running" not in o.output():
                fail("Orca did not speak:\n" + o.output())
            self.wait_for_others(self.end)

    def __exit__(self, *exc):
        fcntl.flock(self.f, fcntl.LOCK_UN)
        self.f.close()


class Speech:
    """A private speech-dispatcher whose one voice writes each utterance as a
    line of a file."""

    def __init__(self, root):
        self.root = os.path.join(root, "speechd")
        os.makedirs(os.path.join(self.root, "modules"))
        self.spoken = os.path.join(self.root, "spoken.log")
        self.socket = os.path.join(self.root, "speechd.sock")
        open(self.spoken, "w").close()
        with open(os.path.join(self.root, "speechd.conf"), "w") as f:
            f.write('AudioOutputMethod "alsa"\nAudioALSADevice "null"\n'
                    'AddModule "log" "sd_generic" "log.conf"\nDefaultModule "log"\n'
                    'DefaultLanguage "en"\nLogLevel 3\n')
        with open(os.path.join(self.root, "modules", "log.conf"), "w") as f:
            # One utterance a line, its own line breaks made spaces, in one
            # write: the module stops a command the reader interrupts. It
            # hands the text over in chunks of this many bytes at most.
            command = 'echo "$(printf %%s \'$DATA\' | tr \'[:cntrl:]\' \' \')" >> %s' % self.spoken
            f.write('GenericExecuteSynth "%s"\nGenericMaxChunkLength 100000\n'
                    % command.replace('"', '\\"').replace("'", "\\'"))
            f.write('AddVoice "en" "MALE1" "log"\nAddVoice "ja" "MALE1" "log"\n'
                    'GenericLanguage "en" "en" "utf-8"\nGenericLanguage "ja" "ja" "utf-8"\n'
                    'DefaultVoice "log"\n')
        self.log = open(os.path.join(self.root, "speechd.out"), "w")
        self.proc = subprocess.Popen(
            ["speech-dispatcher", "--run-single", "--timeout", "0", "--config-dir", self.root,
             "--communication-method", "unix_socket", "--socket-path", self.socket,
             "--log-dir", self.root, "--pid-file", os.path.join(self.root, "pid")],
            stdout=self.log, stderr=subprocess.STDOUT)
        end = time.time() + SETTLE
        while not os.path.exists(self.socket):
            if time.time() > end or self.proc.poll() is not None:
                fail("speech-dispatcher did not start:\n" + self.output())
            time.sleep(0.05)

    def env(self):
        return {"SPEECHD_ADDRESS": "unix_socket:" + self.socket}

    def lines(self):
        with open(self.spoken, encoding="utf-8", errors="replace") as f:
            return [l.rstrip("\n") for l in f]

    def output(self):
        with open(os.path.join(self.root, "speechd.out"), errors="replace") as f:
            return f.read()

    def close(self):
        stop(self.proc)
        self.log.close()


class Orca:
    """Orca with a home and settings of its own: its defaults, as a new user has them."""

    def __init__(self, root, env):
        self.home = os.path.join(root, "orca-home")
        for d in ("config", "data", "cache"):
            os.makedirs(os.path.join(self.home, d), exist_ok=True)
        self.env = dict(env, HOME=self.home, XDG_CONFIG_HOME=os.path.join(self.home, "config"),
                        XDG_DATA_HOME=os.path.join(self.home, "data"),
                        XDG_CACHE_HOME=os.path.join(self.home, "cache"), GSETTINGS_BACKEND="memory")
        self.out = open(os.path.join(root, "orca.out"), "w")
        # With KEEP_READER set, Orca's own account of every event is kept too.
        debug = ["--debug-file", os.path.join(root, "orca-debug.out")] if os.environ.get("KEEP_READER") else []
        self.proc = subprocess.Popen(["orca"] + debug, env=self.env, stdout=self.out, stderr=subprocess.STDOUT)

    def output(self):
        with open(self.out.name, errors="replace") as f:
            return f.read()

    def close(self):
        stop(self.proc)
        self.out.close()


# A short story: two pages, three skipped with Tab, a jump, the choice, the
# review and an ending that starts a new game.
OPENING = ["一ページ目の一行目", "一ページ目の二行目", "", "二ページ目です。", "",
           "飛ばす一", "飛ばす二", "", "飛ばす三", ">ive more"]
MORE = ["続きの一行目", "続きの二行目"]
REVIEW = ["レポートです。", "ひまは rep0", "点数は repten", ">jdg"]
ENDING = ["不合格です。", ">end"]
KEYS = ("space", "Tab", "1", "r", "F1", "Return")
TITLE = "もけろさん"
TEXT_AREA = "本文"
EMPTY = "未記入"


def utterance(line):
    """A line of the log as said: Orca ends some with a pause, written "."."""
    line = line.strip()
    return line[:-1] if line.endswith(".") else line


def orca_own(u):
    """What Orca says of its own accord: key echo, the window, the focus, a
    message box and its button."""
    return (u.lower() in {k.lower() for k in KEYS} or u in (TITLE, TEXT_AREA, "Screen reader on")
            or u.endswith(" push button") or u.startswith("alert "))


class Player:
    def __init__(self, display, speech, bus):
        self.d, self.speech, self.bus = display, speech, bus
        self.mark = 0

    def heard(self):
        return [utterance(l) for l in self.speech.lines()]

    def key(self, k):
        self.mark = len(self.heard())
        self.d.run("xdotool", "key", k)

    def until(self, what, test):
        """Waits for an utterance since the last key that passes `test`."""
        end = time.time() + SETTLE
        while True:
            new = self.heard()[self.mark:]
            if any(test(u) for u in new):
                return new
            if time.time() > end:
                fail("not spoken within %d s: %s; spoken since the last key: %r" % (SETTLE, what, new))
            time.sleep(0.05)

    def said(self, line):
        return self.until(repr(line), lambda u: u == line)


def board(slots, score):
    return ["%d: %s" % (n, s) for n, s in enumerate(slots)] + [score]


def play(p):
    """Plays one short game; returns what the game should have had said, in
    order, with the hint, the answer's slot and the score as heard."""
    p.said(OPENING[1])
    p.key("space")
    p.said(OPENING[3])
    p.key("Tab")  # skips to the jump; the next script comes at normal pace
    p.said(MORE[1])
    p.key("space")
    p.bus.wait("the choice panel", lambda: p.bus.showing("PicCom"))
    p.key("1")
    new = p.until("the score", lambda u: u.startswith("点数: "))
    score = next(u for u in new if u.startswith("点数: "))
    answered = [u for u in new if not orca_own(u)]
    hint = answered[0] if answered else None
    p.key("r")
    new = p.until("the board's score", lambda u: u == score)
    slots = [u.split(": ", 1)[1] for u in new if u[:1].isdigit() and u[1:3] == ": "]
    if len(slots) != 10 or len([s for s in slots if s != EMPTY]) != 1:
        fail("the board was not said as ten slots with one answer: %r" % new)
    p.key("r")
    p.bus.wait("the board closed", lambda: not p.bus.showing("PicRepBak"))
    p.key("F1")
    p.until("the keys' help and its button", lambda u: u.endswith(" push button"))
    p.key("Return")
    p.until("the window again", lambda u: u == TEXT_AREA)
    p.key("r")
    p.said(score)
    p.key("Tab")
    p.said("提出 push button")
    p.key("Return")
    review = [REVIEW[0], "ひまは " + slots[0], "点数は " + score.split(": ")[1]]
    p.said(review[-1])
    p.key("space")
    p.said(ENDING[0])
    p.key("space")
    p.said(OPENING[1])
    time.sleep(0.5)  # a line said twice would come by now
    lines = [l for l in OPENING + MORE if l and not l.startswith((">", "飛ばす"))]
    return (lines + [hint, score] + board(slots, score) + board(slots, score) + review + [ENDING[0]]
            + OPENING[:2])


def the_games(heard):
    """What the game had said: all but Orca's own, and a message box, read
    from its title to its button (or a key that cut it short)."""
    told, box = [], False
    for u in heard:
        box = (box or u.startswith("alert ")) and not (u.endswith(" push button") or orca_own(u) and not u.startswith("alert "))
        if not box and not orca_own(u):
            told.append(u)
    return told


def check(heard, expected):
    told = the_games(heard)
    if told != expected:
        fail("what was said differs from the game's lines, answer and board:\n  said:     %r\n  expected: %r"
             % (told, expected))
    for u in heard:
        if "black square" in u or "■" in u:
            fail("an empty slot was said as its marks: %r" % u)
    # F1's message box, from its title to its button: the keys' first line to the last.
    start = heard.index("alert " + TITLE)
    box = " ".join(heard[start:start + next(i for i, u in enumerate(heard[start:]) if u.endswith(" push button"))])
    if not re.search("キーでも遊べます.*M.*このキーの一覧$", box):
        fail("F1's message box was not read whole: %r" % box)


def run(mokero, tmp):
    data = generated_data(os.path.join(tmp, "made"))
    write_script(data, "opn", OPENING)
    write_script(data, "more", MORE)
    write_script(data, "rep", REVIEW)
    write_script(data, "end1", ENDING)
    exe = os.path.join(install(mokero, data, os.path.join(tmp, "program")), "mokero")
    display = Display(window_manager=True)
    speech = Speech(tmp)
    orca = game = None
    try:
        with OrcaTurn() as turn:
            orca = turn.start(lambda: Orca(tmp, dict(display.env, **speech.env())), speech)
            bus = Bus()
            game = Game(display, exe, env=dict(display.env))
            bus.attach("mokero")
            started = time.time()
            try:
                expected = play(Player(display, speech, bus))
            finally:
                print("spoken in %.1f s:" % (time.time() - started))
                print("\n".join("  " + l.strip() for l in speech.lines()))
            check([utterance(l) for l in speech.lines()], expected)
            game.end_cleanly()
            print("1 passed, 0 failed")
    finally:
        if game:
            game.close()
        if orca:
            orca.close()
        speech.close()
        display.close()


def main():
    mokero = sys.argv[1]
    for tool in ("Xvfb", "xdotool", "dbus-run-session", "orca", "speech-dispatcher", "pgrep"):
        if not shutil.which(tool):
            fail("%s is missing (tools/setup-debian.sh installs it)" % tool)
    if os.environ.get("MOKERO_READER_BUS") != "1":
        tmp = tempfile.mkdtemp(prefix="mokero-reader-")
        env = dict(os.environ, MOKERO_READER_BUS="1", MOKERO_READER_TMP=tmp, HOME=tmp, XDG_RUNTIME_DIR=tmp)
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        try:
            code = subprocess.run(["dbus-run-session", "--", "/usr/bin/python3"] + sys.argv, env=env).returncode
        finally:
            if os.environ.get("KEEP_READER"):
                print("kept", tmp)
            else:
                shutil.rmtree(tmp, ignore_errors=True)
        sys.exit(code)
    run(mokero, os.environ["MOKERO_READER_TMP"])


if __name__ == "__main__":
    main()
