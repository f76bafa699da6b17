#!/usr/bin/env python3
"""Starts the real game under Xvfb and plays it with the mouse.

Each case copies the executable into a fresh folder whose path holds spaces
and Japanese characters, beside a data folder, starts it on a private X
server, clicks where a player would and reads the screen back.

usage: e2e.py MOKERO DATA_DIR CASE   (CASE: first-page, cycle, sjis-folder or installed)

The case "installed" starts MOKERO where it lies (DATA_DIR is not used).
"""
import os
import shutil
import sys
import tempfile
import time

from mokerotest import report
from mokerotest.data import STATES, TITLE, generated_data
from mokerotest.display import SCREEN, Display  # noqa: F401 (desktop.py reads e2e.SCREEN)
from mokerotest.game import Game, install
from mokerotest.report import near


def fail(msg):
    report.fail(msg)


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
        game.click(3, 5, 3)  # on the text area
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
    game.click(*game.spot("Lbl"))  # the opening's one page ends: its end line opens the choice phase
    game.click(*game.spot("Lbl"))
    seen = main_picture("choice")
    if not any(near(seen, s) for s in STATES):
        fail("the choice phase does not show a state picture: %s" % (seen,))
    for n in (0, 3, 7):
        game.click(*game.spot("Com", n))
    game.click(*game.spot("ComRepSee", 0))  # レポート
    board = game.shot(os.path.join(tmp, "board.png"))
    thumb = game.pixel(board, *game.spot("PicRep", 0))
    if not near(thumb, STATES[0]):
        fail("the report board does not show the thumbnail of slot 0: %s" % (thumb,))
    game.click(*game.spot("ComRep"))  # 提出
    if not near(main_picture("review"), STATES[0]):
        fail("the review does not show slot 0's picture")
    game.click(*game.spot("Lbl"))  # past the review's page end: ">jdg"
    ending = main_picture("ending")
    if not (near(ending, STATES[8]) or near(ending, STATES[9])):
        fail("no ending picture after the review: %s" % (ending,))
    game.click(*game.spot("Lbl"))  # ">end": a new game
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
