"""Data folders for the real game: scripts in Shift_JIS with CR LF, a short
WAV tone as the music, and solid-colour GIF pictures, so the screen tells
which picture shows."""
import math
import os
import struct
import wave

from mokerotest.gif import solid_gif


def write_script(folder, name, lines):
    with open(os.path.join(folder, "txt", name + ".txt"), "wb") as f:
        f.write("".join(l + "\r\n" for l in lines).encode("cp932"))


TITLE = (250, 200, 40)
STATES = [(200, 30 + 20 * i, 30) if i < 5 else (30, 20 * i, 200) for i in range(10)]


def write_tone(path, seconds=0.5):
    """A short 16-bit stereo tone: music that plays, loops and ends quickly."""
    rate = 22050
    frames = b"".join(struct.pack("<hh", v, v) for v in
                      (int(8000 * math.sin(2 * math.pi * 440 * i / rate)) for i in range(int(rate * seconds))))
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(frames)


def generated_data(root):
    """A data folder whose pictures are solid colours, so the screen tells which shows."""
    data = os.path.join(root, "data")
    os.makedirs(os.path.join(data, "txt"))
    os.makedirs(os.path.join(data, "img"))
    write_tone(os.path.join(data, "bgm.wav"))
    solid_gif(os.path.join(data, "img", "ttl.gif"), 40, 30, TITLE)
    for i, rgb in enumerate(STATES):
        solid_gif(os.path.join(data, "img", "%d.gif" % i), 30, 30, rgb)
        solid_gif(os.path.join(data, "img", "%dm.gif" % i), 16, 16, rgb)
    write_script(data, "opn", ["研究所へようこそ。", "二行目です。"])
    write_script(data, "rep", ["レポート rep0", "点数 repten", ">jdg"])
    write_script(data, "end0", ["合格 rep8", ">end"])
    write_script(data, "end1", ["不合格 rep9", ">end"])
    return data
