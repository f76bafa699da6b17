#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpus into fuzz/corpus/ (run it again after
changing a target's input format). Seeds are small and each shows one kind
of input the target should start from."""
import os
import struct
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
from gif import solid_gif  # noqa: E402


def sjis(lines):
    return "".join(l + "\r\n" for l in lines).encode("cp932")


def engine(scripts, actions):
    out = b""
    for name, lines in scripts.items():
        out += b"@@" + name.encode() + b"\n" + (lines if isinstance(lines, bytes) else sjis(lines))
    return out + b"@@!\n" + actions.encode()


def gif_bytes(w, h, rgb):
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "x.gif")
        solid_gif(path, w, h, rgb)
        with open(path, "rb") as f:
            return f.read()


def animated(frames):
    one = gif_bytes(4, 3, (200, 30, 30))
    head, image = one[:13 + 12], one[13 + 12:-1]  # header + 4-colour table, one image
    gce = b"\x21\xf9\x04\x04" + struct.pack("<H", 1) + b"\x00\x00"
    loop = b"\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00"
    return head + loop + (gce + image) * frames + b";"


def split(gif):
    """Header with its 4-colour table, the image (descriptor and data), trailer."""
    return gif[:13 + 12], gif[13 + 12:-1], gif[-1:]


def interlaced():
    head, image, end = split(gif_bytes(4, 9, (30, 30, 200)))
    return head + image[:9] + bytes([image[9] | 0x40]) + image[10:] + end


def local_table():
    head, image, end = split(gif_bytes(3, 3, (1, 2, 3)))
    table = bytes((250, 200, 10)) + bytes(9)
    return head + image[:9] + bytes([0x81]) + table + image[10:] + end


def empty_first_frame():
    head, image, end = split(gif_bytes(2, 2, (9, 9, 9)))
    empty = b"," + struct.pack("<HHHHB", 0, 0, 0, 0, 0) + b"\x02\x01\x2c\x00"  # clear, end
    return head + empty + image + end


def extension_chain(n):
    head, image, end = split(gif_bytes(2, 2, (5, 6, 7)))
    comment = b"\x21\xfe" + b"\x03abc" * 20 + b"\x00"
    gce = b"\x21\xf9\x04\x00" + struct.pack("<H", 0) + b"\x00\x00"
    app = b"\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00"
    unknown = b"\x21\x01\x0c" + bytes(12) + b"\x01x\x00"  # plain text
    return head + (comment + app + unknown + gce) * n + image + end


def wav(fmt_tag, channels, rate, bits, data, extra=b"", chunks=b"", block=None):
    """A RIFF WAVE file: its fmt chunk (with `extra` after the 16 bytes), any
    other `chunks`, and its data chunk."""
    block = block or channels * bits // 8
    fmt = struct.pack("<HHIIHH", fmt_tag, channels, rate, rate * block, block, bits) + extra
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + chunks
    body += b"data" + struct.pack("<I", len(data)) + data + (b"\0" if len(data) % 2 else b"")
    return b"RIFF" + struct.pack("<I", len(body)) + body


def tone16(frames, channels):
    import math
    return b"".join(struct.pack("<h", int(8000 * math.sin(i / 5.0))) * channels for i in range(frames))


def ima_block(channels):
    """One IMA ADPCM block of 256 bytes a channel, its header and noise."""
    out = b""
    for _ in range(channels):
        out += struct.pack("<hBB", 0, 20, 0)
    return out + bytes((i * 37 + 11) & 0xFF for i in range(256 * channels - 4 * channels))


def wav_seeds():
    ima_extra = struct.pack("<HH", 2, 505)
    extensible = struct.pack("<HHI", 22, 24, 3) + bytes.fromhex("0100000000001000800000aa00389b71")
    seeds = {
        "pcm16-mono-22k": wav(1, 1, 22050, 16, tone16(300, 1)),
        "pcm16-stereo-48k": wav(1, 2, 48000, 16, tone16(200, 2)),
        "pcm8": wav(1, 1, 8000, 8, bytes(range(0, 256, 2)) * 2),
        "float32": wav(3, 1, 44100, 32, b"".join(struct.pack("<f", x / 50.0 - 1.0) for x in range(100))
                       + struct.pack("<ff", float("nan"), 1e30)),
        "alaw": wav(6, 1, 8000, 8, bytes(range(256))),
        "ulaw": wav(7, 2, 8000, 8, bytes(range(256))),
        "pcm24-extensible": wav(0xFFFE, 2, 96000, 24, bytes(range(240)), extra=extensible),
        "ima-adpcm": wav(0x11, 1, 22050, 4, ima_block(1) * 2, extra=ima_extra, block=256,
                         chunks=b"fact" + struct.pack("<II", 4, 1010)),
        "list-before-data": wav(1, 1, 11025, 16, tone16(100, 1), chunks=b"LIST" + struct.pack("<I", 8) + b"INFOabcd"),
        "cut-short": wav(1, 2, 48000, 16, tone16(400, 2))[:900],
        "claims-more": wav(1, 1, 1000, 16, tone16(50, 1))[:40] + struct.pack("<I", 0x7FFFFFF0) + tone16(50, 1),
        # Three blocks of two frames each, the last filled up past the fact
        # chunk's count.
        "gsm610": wav(0x31, 1, 8000, 0, bytes((i * 53 + 7) & 0xFF for i in range(65 * 3)),
                      extra=struct.pack("<HH", 2, 320), block=65, chunks=b"fact" + struct.pack("<II", 4, 900)),
        # Float as the level it holds, in an extensible header; 1.5 ms of it.
        "float64-extensible-short": wav(0xFFFE, 2, 48000, 64,
                                        b"".join(struct.pack("<d", 0.9 - (i % 7) * 0.01) for i in range(144)),
                                        extra=struct.pack("<HHI", 22, 64, 3)
                                        + bytes.fromhex("0300000000001000800000aa00389b71")),
    }
    # The first byte is the size of the pieces the play is read in.
    return {name: bytes([n * 29 % 256]) + data for n, (name, data) in enumerate(seeds.items())}


SEEDS = {
    "reader": {
        "plain": sjis(["研究所へようこそ。", "", "二行目▼"]),
        "breaks": b"a\rb\nc\r\n\r\n\rd\n\r",
        "bad-cp932": b"\x81\x20\x82\r\n\xfd\xfe\xff\xa0\x80\x81",
        "long-line": bytes([5, ord("x"), 128]) + b"ab\r\ncd\r\n",
        "chunk-edge": bytes([8, ord("\r"), 64]) + b"q\r\nz",
    },
    "engine": {
        "cycle": engine({
            "opn": ["研究所へようこそ。", "二行目", "三行目", "四行目", "五行目▼", "tugi"],
            "rep": ["レポート rep0 rep1", "点数 repten", ">jdg"],
            "end0": ["合格 rep8", ">end"],
            "end1": ["不合格 rep9", ">end"],
        }, "LLLLttLLt0123456789BbB S LLtLL"),
        "jumps": engine({
            "opn": ["x", ">ive a"],
            "a": ["in a", ">ive sub/c"],
            "sub/c": ["in c", "", ">ive ../opn"],
        }, "RtttLLLtRttt"),
        "self-jump": engine({"opn": [">ive opn"], "rep": [">end"]}, "LB S Lt"),
        "empty-lines": engine({
            "opn": ["", "1", "2", "", "3", "4", "5", "6", "7", "▽8", ">game", "9", ""],
        }, "TTTTTTLTTTTLTTTLRtM"),
        "empty-script": engine({"opn": ["x", ">ive b"], "b": b""}, "LTTTTT0T"),
    },
    "picture": {
        "solid": gif_bytes(3, 2, (10, 200, 30)),
        "animated": animated(3),
        "empty-screen": b"GIF89a\x00\x00\x00\x00\x00\x00\x00" + gif_bytes(2, 2, (1, 2, 3))[13 + 12:],
        "interlaced": interlaced(),
        "local-table": local_table(),
        "two-frames": animated(2),
        "empty-first-frame": empty_first_frame(),
        "extension-chain": extension_chain(40),
    },
    "mci": {
        "loop": b"\x10open \"/a b/bgm.wav\" alias MIDI\0\x10play MIDI notify\0\x0fstatus MIDI mode\0"
                b"\x00seek MIDI to start\0\xffplay MIDI from 0\0\x05status midi mode\0\x10close MIDI notify\0",
        "bad-open": b"\x10open \"/bad\" alias MIDI\0\x10status MIDI mode\0\x10play MIDI\0",
        # Where the play stands, in buffers too short and just long enough.
        "where": b"\x10open \"/a/bgm.wav\" alias MIDI\0\x10play MIDI\0\x0fstatus MIDI position\0"
                 b"\x0astatus MIDI length\0\x0bstatus MIDI length notify\0\x04status MIDI position\0",
    },
    "wav": wav_seeds(),
}


def main():
    for target, seeds in SEEDS.items():
        folder = os.path.join(HERE, "corpus", target)
        os.makedirs(folder, exist_ok=True)
        for name, data in seeds.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main()
