#!/usr/bin/env python3
"""Plays the Windows build under Wine on a private X server, as tests/e2e does
with the Linux one: the window and its title, the first page of the bundled
opening, right clicks to the choice panel, and a clean end when the window is
closed. Also tells whether music reached the sound device.

usage: wine_e2e.py FOLDER MUSIC [DATA]   (FOLDER: an unpacked mokero-windows
folder; MUSIC: "required" fails the run when no music comes out, "reported"
only says so; DATA: a data folder given to the game with --data. HOME and WINEPREFIX point at a throwaway home whose ALSA default device
writes what it is given to MOKERO_SOUND_FILE.)
"""
import os
import shutil
import sys
import tempfile
import time

import e2e
from e2e import Display, Game, case_first_page, fail


def recorded_sound(path):
    """Bytes of the recording that are not silence (16-bit samples)."""
    if not os.path.exists(path):
        return 0
    with open(path, "rb") as f:
        data = f.read()
    return sum(1 for i in range(0, len(data) - 1, 2) if data[i] or data[i + 1])


def main():
    folder = os.path.abspath(sys.argv[1])
    music = sys.argv[2]
    data = sys.argv[3] if len(sys.argv) > 3 else None
    exe = os.path.join(folder, "mokero.exe")
    recording = os.environ["MOKERO_SOUND_FILE"]
    tmp = tempfile.mkdtemp(prefix="mokero-wine-")
    display = Display()
    env = dict(display.env)
    env.pop("SDL_AUDIODRIVER", None)  # the real Windows audio path, through Wine
    game = None
    ok = False
    try:
        started = time.time()
        # The first program of a fresh Wine prefix takes a while to show.
        argv = ["wine", exe]
        if data:
            argv += ["--data", "Z:" + os.path.abspath(data).replace("/", "\\")]
        game = Game(display, exe, env=env, cwd=folder, argv=argv, wait=90)
        print("window %dx%d after %.1f s" % (game.w, game.h, time.time() - started))
        time.sleep(2)
        first_sound = recorded_sound(recording)
        # The title picture: Qt's GIF reader is a plugin, which the folder
        # must carry; without it the picture stays white.
        if game.darkest(game.shot(os.path.join(tmp, "title.png")), 0.2, 0.2, 3.4, 3.4) > 0.5:
            fail("no title picture on the first page")
        case_first_page(game, tmp)
        game.end_cleanly()
        if first_sound:
            print("music: %d non-silent samples reached Wine's sound device" % recorded_sound(recording))
        elif music == "required":
            fail("no music reached Wine's sound device")
        else:
            print("music: nothing reached Wine's sound device")
        ok = True
        print("1 passed, 0 failed")
    finally:
        if game:
            if not ok:
                print(game.output())
                game.shot(os.path.join(tmp, "failed.png"))
            game.close()
        display.close()
        if os.environ.get("KEEP", "0") == "1":
            print("kept", tmp)
        else:
            shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main()
