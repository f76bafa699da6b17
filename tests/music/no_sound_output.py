#!/usr/bin/env python3
"""The real game under Xvfb without its sound output: the module it loads
after its first frame (libmokero-audio) is missing, or a library the module
needs cannot be loaded. Either way the game starts, shows its first page,
plays on silent and says nothing; with the module in place, as a check of
the check, the music is heard.

usage: no_sound_output.py MOKERO DATA_DIR
"""
import os
import shutil
import sys
import tempfile
import time

from mokerotest.display import Display
from mokerotest.game import Game, install
from mokerotest.report import fail

MODULE = "libmokero-audio.so"


def play(display, folder, tmp, name, env_extra):
    """Starts the game in FOLDER with SDL's disk output; what it showed,
    said and played."""
    capture = os.path.join(tmp, name + ".raw")
    runtime = os.path.join(tmp, "runtime")
    os.makedirs(runtime, mode=0o700, exist_ok=True)
    # A runtime folder of its own, so that Qt has nothing to say either.
    env = dict(display.env, XDG_RUNTIME_DIR=runtime, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=capture,
               SDL_DISKAUDIODELAY="5", **env_extra)
    game = Game(display, os.path.join(folder, "mokero"), env=env)
    try:
        time.sleep(1.5)  # the first page, and well past the module's load
        shot = game.shot(os.path.join(tmp, name + ".png"))
        text = game.darkest(shot, 0, 4, 5.8, 2) < 0.5
        alone = len(game.windows()) == 1
        alive = game.alive()
    finally:
        out = game.output()
        game.close()
    sound = os.path.exists(capture) and any(open(capture, "rb").read())
    return text, alone, alive, out, sound


def main():
    mokero, data = sys.argv[1:3]
    if not os.path.exists(os.path.join(os.path.dirname(mokero), MODULE)):
        print("SKIP: no %s beside %s" % (MODULE, mokero))
        return 0
    tmp = tempfile.mkdtemp(prefix="mokero-nosound-")
    display = Display()
    try:
        folder = install(mokero, data, os.path.join(tmp, "program"))
        # A stand-in for SDL that is no library: the module cannot be loaded.
        fake = os.path.join(tmp, "fake-libs")
        os.makedirs(fake)
        with open(os.path.join(fake, "libSDL2-2.0.so.0"), "wb") as f:
            f.write(b"not a library")
        cases = [("with the module", {}, True),
                 ("SDL cannot be loaded", {"LD_LIBRARY_PATH": fake}, False)]
        failures = []
        for name, extra, heard in cases:
            text, alone, alive, out, sound = play(display, folder, tmp, name.replace(" ", "-"), extra)
            if not (text and alone and alive):
                failures.append("%s: text shown %s, no message box %s, running %s\n%s"
                                % (name, text, alone, alive, out))
            if sound != heard:
                failures.append("%s: music %s" % (name, "heard" if sound else "not heard"))
            if not heard and out.strip():
                failures.append("%s: the game said something:\n%s" % (name, out))
        os.remove(os.path.join(folder, MODULE))
        text, alone, alive, out, sound = play(display, folder, tmp, "no-module", {})
        if not (text and alone and alive) or sound or out.strip():
            failures.append("no module: text shown %s, no message box %s, running %s, music %s\n%s"
                            % (text, alone, alive, sound, out))
        if failures:
            fail("\n".join(failures))
        print("ok")
    finally:
        display.close()
        shutil.rmtree(tmp, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
