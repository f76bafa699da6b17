#!/usr/bin/env python3
"""Plays the real game with the keyboard under Xvfb and listens to it the way
a screen reader does, on the accessibility bus (AT-SPI).

Each run has its own session bus, accessibility bus, X server and home
folder; the game's state is read back through the accessibility tree (the
text area's text, which panels show, the slots and the score), and what the
game tells a screen reader is heard through the bus's events.

usage: keys.py MOKERO CASE   (CASE: pages, choice, mute, backlog, ctrl or escape)
"""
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
from mokerotest.report import fail
from mokerotest.pulse import Pulse

try:
    import gi
except ImportError:
    # A Python of its own (pyenv, a venv) lacks the system's GObject bindings.
    if os.path.exists("/usr/bin/python3") and os.path.realpath(sys.executable) != "/usr/bin/python3":
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    fail("python3-gi is missing (tools/setup-debian.sh installs it)")
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

SETTLE = 15  # seconds a change may take on a loaded machine
TEXT_AREA = "本文"  # the text area's description


class Bus:
    """The accessibility bus: the game's tree and the events it sends."""

    def __init__(self):
        Atspi.get_desktop(0)  # starts the bus and its registry before the game looks for them
        self.events = []
        self.listener = Atspi.EventListener.new(self._heard)
        for kind in ("object:text-changed:insert", "object:property-change:accessible-name",
                     "object:state-changed:focused", "object:state-changed:showing"):
            self.listener.register(kind)
        self.app = None

    def _heard(self, ev):
        # The name as it is now: this Qt sends the object, not its new name.
        try:
            name, what = ev.source.get_name(), ev.source.get_description()
            if ev.type.startswith("object:state-changed:showing"):
                what = ev.source.get_role_name() if ev.detail1 else None
        except GLib.Error:
            name = what = None
        data = ev.any_data if isinstance(ev.any_data, str) else None
        self.events.append((ev.type, name, what, data))

    def pump(self, seconds=0.0):
        end = time.time() + seconds
        ctx = GLib.MainContext.default()
        while True:
            while ctx.iteration(False):
                pass
            if time.time() >= end:
                return
            time.sleep(0.02)

    def wait(self, what, test, timeout=SETTLE, shown=None):
        end = time.time() + timeout
        while True:
            self.pump()
            value = test()
            if value:
                return value
            if time.time() > end:
                fail("%s: not seen within %d s%s" % (what, timeout, ", but %r" % (shown(),) if shown else ""))
            time.sleep(0.05)

    def attach(self, exe_name):
        def find():
            desktop = Atspi.get_desktop(0)
            for i in range(desktop.get_child_count()):
                a = desktop.get_child_at_index(i)
                if a and a.get_name() == exe_name and a.get_child_count() > 0:
                    return a
            return None
        self.app = self.wait("the game on the accessibility bus", find)
        self.app.set_cache_mask(Atspi.Cache.NONE)

    def nodes(self):
        out = []

        def walk(a, parent):
            if a is None:  # went away during the walk (a closed message box)
                return
            out.append((a, parent))
            for i in range(a.get_child_count()):
                walk(a.get_child_at_index(i), a)
        walk(self.app, None)
        return out

    def named(self, name, role=None):
        for a, _ in self.nodes():
            if a.get_name() == name and (role is None or a.get_role_name() == role):
                return a
        fail("nothing named %r on the accessibility bus" % name)

    def text_area(self):
        for a, _ in self.nodes():
            if a.get_description() == TEXT_AREA:
                return a
        fail("no text area on the accessibility bus")

    def children(self, panel, role):
        return [panel.get_child_at_index(i) for i in range(panel.get_child_count())
                if panel.get_child_at_index(i).get_role_name() == role]

    # ---- what the game shows ----
    def text(self):
        """The page as a reader gets it, each line ending with a break."""
        text = Atspi.Text.get_text(self.text_area(), 0, -1)
        if text and not text.endswith("\n"):
            fail("the text area's text does not end with a line break: %r" % text)
        return text[:-1]

    def showing(self, name):
        node = self.text_area() if name == TEXT_AREA else self.named(name)
        return node.get_state_set().contains(Atspi.StateType.SHOWING)

    def focused(self):
        for a, _ in self.nodes():
            if a.get_role_name() == "push button" and a.get_state_set().contains(Atspi.StateType.FOCUSED):
                return a.get_name()
        return None

    def top(self, a):
        return Atspi.Component.get_extents(a, Atspi.CoordType.SCREEN).y

    # ---- what the game told ----
    def inserted(self, since=0):
        """The lines added to the text area."""
        return [d.strip("\n") for t, _, w, d in self.events[since:]
                if t == "object:text-changed:insert" and w == TEXT_AREA]

    def said(self, since=0):
        """What the game had a reader say: the notifications shown."""
        return [n for t, n, w, _ in self.events[since:]
                if t.startswith("object:state-changed:showing") and w == "notification"]

    def names(self, since=0):
        """The new names of everything else."""
        return [n for t, n, w, _ in self.events[since:]
                if t == "object:property-change:accessible-name" and w != TEXT_AREA]


class Keys:
    def __init__(self, display, game):
        self.d, self.game = display, game

    def press(self, *keys):
        for k in keys:
            self.d.run("xdotool", "key", k)
            time.sleep(0.15)

    def hold(self, key, seconds):
        self.d.run("xdotool", "keydown", key)
        time.sleep(seconds)
        self.d.run("xdotool", "keyup", key)

    def wheel_down(self):
        self.wheel(5)

    def wheel(self, button):
        x, y = self.game.at(*self.game.spot("Lbl"))
        self.d.run("xdotool", "mousemove", str(x), str(y), "click", str(button))
        time.sleep(0.15)


def page(n):
    return ["%dページの%d行目" % (n, i) for i in range(1, 5)]


def case_pages(bus, keys, data):
    """Each paging key turns one page; a held key stops at the page end; Tab skips."""
    bus.wait("the first page", lambda: bus.text() == "\n".join(page(1)))
    steps = [("Space", lambda: keys.press("space")), ("Enter", lambda: keys.press("Return")),
             ("a held Space", lambda: keys.hold("space", 2.0)),
             ("Page Down", lambda: keys.press("Next")), ("the wheel", keys.wheel_down)]
    for n, (what, act) in enumerate(steps, 2):
        act()
        bus.wait("page %d after %s" % (n, what), lambda: bus.text() == "\n".join(page(n)),
                 shown=bus.text)
    # Long after a held key's repeats would have turned pages, the page stands.
    bus.pump(1.0)
    if bus.text() != "\n".join(page(len(steps) + 1)):
        fail("the page moved on by itself: %r" % bus.text())
    if not bus.showing(TEXT_AREA) or bus.showing("PicCom"):
        fail("the choice panel showed before the script ended")
    keys.press("Tab")  # skip mode runs through the remaining pages
    bus.wait("the choice phase after Tab", lambda: bus.showing("PicCom"))
    if bus.text():
        fail("text left in the choice phase: %r" % bus.text())


CHOICE_OPENING = ["一行目", "二行目", "三行目", "四行目", "研究所の朝です。", "ヌル\0文字"]


def case_choice(bus, keys, data):
    """Lines told once each, a NUL as U+FFFD; answers by digits as the buttons stand; the board by R,
    its slots and score said; submission through Tab and Enter; the score and the hint told."""
    # The first page comes before the game has asked the bus who listens;
    # the second is the one heard.
    bus.wait("the opening's first page", lambda: bus.text() == "\n".join(CHOICE_OPENING[:4]))
    mark = len(bus.events)
    keys.press("space")
    lines = CHOICE_OPENING[4:]
    bus.wait("the opening's second page", lambda: bus.text() == "\n".join(lines).replace("\0", "\ufffd"))
    bus.pump(0.3)
    shown = [l.replace("\0", "\ufffd") for l in lines]
    if bus.inserted(mark) != shown:
        fail("the lines were not added once each: %r" % bus.inserted(mark))
    if bus.said(mark) != shown or bus.text_area().get_name() != TEXT_AREA:
        fail("the lines were not said once each: %r, the text area named %r"
             % (bus.said(mark), bus.text_area().get_name()))

    keys.press("Return")  # the page end: the script ends
    bus.wait("the choice panel", lambda: bus.showing("PicCom"))
    panel = bus.named("PicCom")
    answers = [b for b in bus.children(panel, "push button") if b.get_name() != "レポート"]
    if len(answers) != 10:
        fail("%d answer buttons" % len(answers))
    by_place = sorted(answers, key=bus.top)

    for key, button in (("1", by_place[0]), ("0", by_place[-1])):
        caption = button.get_name()
        mark = len(bus.events)
        keys.press(key)
        bus.wait("a slot naming %s after %s" % (caption, key),
                 lambda: any(n.endswith(": " + caption) for n in bus.names(mark)
                             if not n.startswith("点数")))
        scores = bus.wait("the score told after %s" % key,
                          lambda: [n for n in bus.names(mark) if n.startswith("点数: ")])
        hint = bus.wait("the hint told after %s" % key, lambda: bus.inserted(mark))
        if hint[-1] != bus.text() or not hint[-1]:
            fail("the hint told (%r) is not the one shown (%r)" % (hint, bus.text()))
        said = bus.wait("the hint and the score said after %s" % key, lambda: len(bus.said(mark)) >= 2 and bus.said(mark))
        bus.pump(0.3)
        if bus.said(mark) != [hint[-1], scores[-1]]:
            fail("after %s the game said %r" % (key, bus.said(mark)))
        print("%s: %s, %s" % (key, caption, " / ".join(said)))

    for want in (True, False):
        mark = len(bus.events)
        keys.press("r")
        bus.wait("the board %s by R" % ("shown" if want else "hidden"),
                 lambda: bus.showing("PicRepBak") == want)
        if want:
            said = bus.wait("the board said", lambda: len(bus.said(mark)) >= 11 and bus.said(mark))
            slots = sorted(n for n in (l.get_name() for l in bus.children(bus.named("PicRepBak"), "label"))
                           if re.match(r"\d: ", n))
            # Two answers: eight slots or more are empty, and said in words.
            if said != slots + [scores[-1]] or sum(s.endswith(": 未記入") for s in said) < 8:
                fail("the board was said as %r, its slots read %r" % (said, slots))
    keys.press("r", "Tab")
    bus.wait("提出 focused by Tab", lambda: bus.focused() == "提出")
    mark = len(bus.events)
    keys.press("Return")
    bus.wait("the review after Enter on 提出", lambda: not bus.showing("PicRepBak") and bus.inserted(mark))
    if not bus.text().startswith("レポート"):
        fail("the review does not show: %r" % bus.text())


def case_mute(bus, keys, data, pulse):
    """M silences the music and gives it back; muted, it goes on looping."""
    bus.wait("the first page", lambda: bus.text())
    # The sound server takes a moment to hear a new stream.
    levels = [bus.wait("the music on the null sink", lambda: max(pulse.loudness(0.3), 0) > 1000
                       and pulse.loudness())]
    for step in ("muted", "unmuted"):
        keys.press("m")
        # Muted longer than the half-second loop, so the poll restarts it unheard.
        time.sleep(0.4)
        levels.append(pulse.loudness())
    print("loudness playing %.0f, muted %.0f, unmuted %.0f" % tuple(levels))
    if levels[0] < 1000 or levels[2] < 1000:
        fail("the music is not heard: %s" % levels)
    if levels[1] > 10:
        fail("M did not silence the music: %s" % levels)


def backlog_shows(bus, want):
    """The backlog is shown with `want` (a page's lines) under its place."""
    try:
        node = bus.named("読んだページ")
        if not node.get_state_set().contains(Atspi.StateType.SHOWING):
            return False
        # What a reader is told of it: the page under its place.
        text = node.get_description()
    except GLib.Error:  # the tree changed under the question
        return False
    return text.split("\n", 1)[1:] == ["\n".join(want)] and text


def backlog_hidden(bus):
    return not bus.named("読んだページ").get_state_set().contains(Atspi.StateType.SHOWING)


def what_shows(bus):
    """What the player sees of the game's state: the text, the panels, the
    score and the slots."""
    names = sorted(a.get_name() for a, _ in bus.nodes() if a.get_name()
                   and (a.get_name().startswith("点数") or ": " in a.get_name()))
    return bus.text(), bus.showing("PicCom"), bus.showing("PicRepBak"), names


def case_backlog(bus, keys, data):
    """The pages already read, newest last, over the text area while the game
    waits; closing them leaves everything as it was."""
    bus.wait("the first page", lambda: bus.text() == "\n".join(page(1)))
    keys.press("Prior")
    bus.pump(0.3)
    if not backlog_hidden(bus):
        fail("the backlog opened with no page read")
    keys.press("space")
    bus.wait("page 2", lambda: bus.text() == "\n".join(page(2)))
    before = what_shows(bus)
    keys.press("Prior")
    def seen():
        n = bus.named("読んだページ")
        return n.get_state_set().contains(Atspi.StateType.SHOWING), n.get_description()
    bus.wait("page 1 in the backlog by Page Up", lambda: backlog_shows(bus, page(1)), shown=seen)
    keys.press("Next")  # past the newest page: closed
    bus.wait("the backlog closed by Page Down", lambda: backlog_hidden(bus))
    if what_shows(bus) != before:
        fail("the backlog changed the game: %r, not %r" % (what_shows(bus), before))

    keys.press("space")
    bus.wait("page 3", lambda: bus.text() == "\n".join(page(3)))
    before = what_shows(bus)
    keys.wheel(4)
    said = bus.wait("page 2 in the backlog by the wheel", lambda: backlog_shows(bus, page(2)))
    keys.wheel(4)
    said = bus.wait("page 1 one notch further", lambda: backlog_shows(bus, page(1)))
    print("backlog: %r" % said.split("\n")[0])
    keys.wheel(4)  # no page older: it stays
    keys.press("space")  # its keys alone act: Space closes it, it turns no page
    bus.wait("the backlog closed by Space", lambda: backlog_hidden(bus))
    keys.press("Prior")
    bus.wait("the backlog again", lambda: backlog_shows(bus, page(2)))
    keys.game.click(3, 5)  # a click on it closes it and turns no page
    bus.wait("the backlog closed by a click", lambda: backlog_hidden(bus))
    bus.pump(0.5)
    if what_shows(bus) != before:
        fail("the backlog changed the game: %r, not %r" % (what_shows(bus), before))

    keys.press("Return")  # the last page: the choice phase
    bus.wait("the choice panel", lambda: bus.showing("PicCom"))
    before = what_shows(bus)
    keys.press("Prior")
    bus.wait("the last page in the backlog in the choice phase", lambda: backlog_shows(bus, page(3)))
    keys.press("1", "r")  # no answer and no board under it
    bus.pump(0.5)
    keys.press("Escape")
    bus.wait("the backlog closed by Escape", lambda: backlog_hidden(bus))
    if what_shows(bus) != before:
        fail("keys under the backlog changed the game: %r, not %r" % (what_shows(bus), before))


LONG = ["長い話の%d行目" % i for i in range(1, 1501)]


def case_ctrl(bus, keys, data):
    """A tap of Ctrl skips the script to its end; Ctrl held skips until it is
    let go, and the script then stops at the next page end."""
    bus.wait("the first page", lambda: bus.text() == "\n".join(LONG[:4]))
    keys.hold("Control_L", 0.6)
    bus.pump(0.5)
    first = bus.text()
    bus.pump(1.0)
    if bus.text() != first or bus.showing("PicCom"):
        fail("the skip did not stop where Ctrl was let go: %r, then %r" % (first[:40], bus.text()[:40]))
    line = first.split("\n")[0]
    if line not in LONG[4:] or (LONG.index(line)) % 4:
        fail("the script did not stop at a page: %r" % first)
    print("held Ctrl: stopped at %r" % line)
    keys.press("ctrl")  # a tap: the skip runs to the script's end
    bus.wait("the choice phase after a tap of Ctrl", lambda: bus.showing("PicCom"), timeout=60)


def case_escape(bus, keys, data):
    """Escape closes the report board and the key list, and never the game."""
    bus.wait("the first page", lambda: bus.text())
    keys.press("Escape", "Escape")
    keys.press("Return")
    bus.wait("the choice panel", lambda: bus.showing("PicCom"))
    keys.press("Escape")
    keys.press("r")
    bus.wait("the board by R", lambda: bus.showing("PicRepBak"))
    keys.press("Escape")
    bus.wait("the board closed by Escape", lambda: not bus.showing("PicRepBak"))
    keys.press("F1")
    deadline = time.time() + SETTLE
    while not keys.game.dialogs():
        if time.time() > deadline:
            fail("F1 showed no key list")
        time.sleep(0.1)
    keys.d.run("xdotool", "windowfocus", "--sync", keys.game.dialogs()[0])
    keys.press("Escape")
    deadline = time.time() + SETTLE
    while keys.game.dialogs():
        if time.time() > deadline:
            fail("Escape did not close the key list")
        time.sleep(0.1)
    keys.d.run("xdotool", "windowfocus", "--sync", keys.game.win)
    keys.press("Escape")
    bus.pump(0.5)
    if not keys.game.alive() or not bus.showing("PicCom"):
        fail("Escape ended the game or left the choice phase")


def run(mokero, case, tmp):
    data = generated_data(os.path.join(tmp, "made"))
    if case == "pages":
        write_script(data, "opn", sum((page(n) for n in range(1, 9)), []))
    elif case == "choice":
        write_script(data, "opn", CHOICE_OPENING)
        write_script(data, "rep", ["レポート rep0", "点数 repten", ">jdg"])
    elif case == "backlog":
        write_script(data, "opn", sum((page(n) for n in range(1, 4)), []))
    elif case == "ctrl":
        write_script(data, "opn", LONG)
    exe = os.path.join(install(mokero, data, os.path.join(tmp, "program")), "mokero")

    bus = Bus()
    display = Display()
    pulse = Pulse(tmp) if case == "mute" else None
    game = None
    try:
        env = dict(display.env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        if pulse:
            env.update(pulse.game_env())
        game = Game(display, exe, env=env)
        bus.attach("mokero")
        display.run("xdotool", "windowfocus", "--sync", game.win)
        keys = Keys(display, game)
        if case == "mute":
            case_mute(bus, keys, data, pulse)
        else:
            {"pages": case_pages, "choice": case_choice, "backlog": case_backlog, "ctrl": case_ctrl,
             "escape": case_escape}[case](bus, keys, data)
        game.end_cleanly()
        print("1 passed, 0 failed")
    finally:
        if game:
            game.close()
        if pulse:
            pulse.close()
        display.close()


def main():
    mokero, case = sys.argv[1:3]
    for tool in ("Xvfb", "xdotool", "dbus-run-session") + (("pulseaudio", "parec", "pactl") if case == "mute" else ()):
        if not shutil.which(tool):
            fail("%s is missing (tools/setup-debian.sh installs it)" % tool)
    if os.environ.get("MOKERO_KEYS_BUS") != "1":
        # A session bus of this run's own, and a home folder that is thrown
        # away: the buses and the sound server keep their files there.
        tmp = tempfile.mkdtemp(prefix="mokero-keys-")
        env = dict(os.environ, MOKERO_KEYS_BUS="1", MOKERO_KEYS_TMP=tmp, HOME=tmp,
                   XDG_RUNTIME_DIR=tmp)
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        try:
            code = subprocess.run(["dbus-run-session", "--", sys.executable] + sys.argv, env=env).returncode
        finally:
            shutil.rmtree(tmp, ignore_errors=True)
        sys.exit(code)
    run(mokero, case, os.environ["MOKERO_KEYS_TMP"])


if __name__ == "__main__":
    main()
