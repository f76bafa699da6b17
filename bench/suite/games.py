"""The minimal games the suite runs: the game's own data folder and the
same game for the peer engine, and where the game's controls lie on the
suite's screen."""
import math
import os
import shutil
import struct
import tempfile
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
SCREEN = (1366, 768)
LINES = 10000
PEER = "/usr/games/onscripter"


def line_text(i):
    return "これは長い台本の %d 行目です。" % i


def write_tone(path, seconds=5.0):
    """A looping WAV in the bundled music's format: 16-bit mono, 22.05 kHz."""
    rate = 22050
    frames = b"".join(struct.pack("<h", int(6000 * math.sin(2 * math.pi * 440 * i / rate)))
                      for i in range(int(rate * seconds)))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(frames)


def write_our_game(root, mokero, wav):
    """The game's executable beside a data folder: the long script as the
    opening, the bundled 600 x 600 pictures, the looping WAV."""
    folder = os.path.join(root, "mokero")
    os.makedirs(os.path.join(folder, "txt"))
    shutil.copytree(os.path.join(REPO, "data", "img"), os.path.join(folder, "img"))
    shutil.copy2(mokero, folder)
    # The sound output is a module the game loads from beside itself.
    module = os.path.join(os.path.dirname(mokero), "libmokero-audio.so")
    if os.path.exists(module):
        shutil.copy2(module, folder)
    shutil.copy2(wav, os.path.join(folder, "bgm.wav"))
    with open(os.path.join(folder, "txt", "opn.txt"), "wb") as f:
        f.write("".join(line_text(i) + "\r\n" for i in range(1, LINES + 1)).encode("cp932"))
    return folder


def peer_font():
    for path in ("/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
                 "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf",
                 "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"):
        if os.path.exists(path):
            return path
    return None


def write_peer_game(root, wav):
    """The same game for the peer: four lines to a page, each page waiting
    for a click, the picture and the music; a white screen after the last
    line tells the watcher that a skip has run through."""
    folder = os.path.join(root, "peer")
    os.makedirs(folder)
    shutil.copy2(os.path.join(REPO, "data", "img", "ttl.gif"), os.path.join(folder, "pic.gif"))
    shutil.copy2(wav, os.path.join(folder, "bgm.wav"))
    os.symlink(peer_font(), os.path.join(folder, "default.ttf"))
    script = [";mode800", "*define", "game", "*start", 'bgm "bgm.wav"',
              'lsp 1,":c;pic.gif",100,0', "print 1", "!s0"]
    for i in range(1, LINES + 1):
        script.append(line_text(i) + ("\\" if i % 4 == 0 else ""))
    script += ["csp -1", "bg white,1", "click", "end"]
    with open(os.path.join(folder, "0.txt"), "wb") as f:
        f.write("".join(l + "\r\n" for l in script).encode("cp932"))
    return folder


def round_half_even(x):
    return round(x)


def game_geometry():
    """Where the game's window (and the reference window) lies on the screen,
    and its text area and choice panel, by the game's own layout rules."""
    sw, sh = SCREEN
    h = round(sh * 15 / 10 * 8 / 15)
    w = round(round_half_even(h * 15 / 6) * 8 / 15)
    x = int((sw * 15 - w * 15) / 2 / 15 + 0.5)
    y = int((sh * 15 - h * 15) / 2 / 15 + 0.5)

    def edge(tenths, px, units):
        return (2 * tenths * px + units) // (2 * units)

    def cell(left, top, width, height):
        x0, x1 = edge(1 + left, w, 82), edge(1 + left + width, w, 82)
        y0, y1 = edge(1 + top, h, 62), edge(1 + top + height, h, 62)
        return (x + x0, y + y0, x1 - x0, y1 - y0)

    return {"window": (x, y, w, h), "text": cell(0, 40, 80, 20), "choice": cell(60, 0, 20, 60)}


def write_games(mokero, have_peer):
    """A temporary folder with the game's and the peer's minimal games, both
    looping the same tone: the folder, the two game folders, the geometry."""
    tmp = tempfile.mkdtemp(prefix="mokero-bench-")
    wav = os.path.join(tmp, "loop.wav")
    write_tone(wav)
    ours_dir = write_our_game(tmp, mokero, wav)
    peer_dir = write_peer_game(tmp, wav) if have_peer else None
    return tmp, ours_dir, peer_dir, game_geometry()
