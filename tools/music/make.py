#!/usr/bin/env python3
"""Plays the note list song.txt on a small synthesiser and writes the game's
background music, data/bgm.wav: 16-bit PCM, mono, 22050 Hz, one seamless loop.

Run from anywhere:  python3 tools/music/make.py
Needs python3-numpy (a Debian package); the WAV is written by Python's own
wave module. The output is the same on every run.
"""
import math
import pathlib
import re
import sys
import wave

import numpy as np

HERE = pathlib.Path(__file__).resolve().parent
SONG = HERE / "song.txt"
OUT = HERE.parents[1] / "data" / "bgm.wav"
RATE = 22050

NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def frequency(pitch):
    m = re.fullmatch(r"([A-G])(b|#)?(-?\d)", pitch)
    if not m:
        raise ValueError(f"not a pitch: {pitch!r}")
    semitone = NAMES[m[1]] + {"b": -1, "#": 1, None: 0}[m[2]]
    midi = 12 * (int(m[3]) + 1) + semitone
    return 440.0 * 2 ** ((midi - 69) / 12)


def parse(text):
    """Returns the tempo and, per voice, (sound, gain, [(beat, beats, [Hz...])])."""
    tempo, voices, current = None, [], None
    for no, raw in enumerate(text.splitlines(), 1):
        line = raw.split("#", 1)[0].strip()
        if not line:
            continue
        words = line.split()
        if words[0] == "tempo":
            tempo = float(words[1])
        elif words[0] == "voice":
            current = {"name": words[1], "sound": words[2], "gain": float(words[3]), "notes": [], "beat": 0.0}
            voices.append(current)
        else:
            for word in words:
                if word == "|":
                    if current["beat"] % 4:
                        raise ValueError(f"song.txt:{no}: bar line after {current['beat']:g} beats")
                    continue
                pitch, beats = word.split(":")
                beats = float(beats)
                if pitch != "r":
                    current["notes"].append((current["beat"], beats, [frequency(p) for p in pitch.split("+")]))
                current["beat"] += beats
    lengths = {v["beat"] for v in voices}
    if len(lengths) != 1 or lengths.pop() % 4:
        raise ValueError("voices of different lengths: " + ", ".join(f"{v['name']} {v['beat']:g}" for v in voices))
    return tempo, voices


def envelope(n, attack, decay, release_at, release):
    t = np.arange(n) / RATE
    env = np.minimum(1.0, t / attack) * np.exp(-t / decay)
    if release_at is not None:
        env *= np.clip(1.0 - (t - release_at) / release, 0.0, 1.0)
    return env


def musicbox(hz, seconds):
    n = int(RATE * min(2.5, seconds + 1.5))  # it rings on past its length
    t = np.arange(n) / RATE
    tone = (np.sin(2 * math.pi * hz * t)
            + 0.28 * np.sin(2 * math.pi * 2 * hz * t) * np.exp(-t / 0.25)
            + 0.10 * np.sin(2 * math.pi * 4.07 * hz * t) * np.exp(-t / 0.08))
    return tone * envelope(n, 0.004, 0.65, None, None)


def bass(hz, seconds):
    n = int(RATE * (seconds + 0.12))
    t = np.arange(n) / RATE
    tone = np.sin(2 * math.pi * hz * t) + 0.18 * np.sin(2 * math.pi * 2 * hz * t)
    return tone * envelope(n, 0.025, 1.4, seconds - 0.02, 0.12)


def harp(hz, seconds):
    n = int(RATE * (seconds + 0.6))
    t = np.arange(n) / RATE
    tone = np.sin(2 * math.pi * hz * t) + 0.15 * np.sin(2 * math.pi * 3 * hz * t) * np.exp(-t / 0.1)
    return tone * envelope(n, 0.006, 0.4, None, None)


def render(tempo, voices):
    beat = 60.0 / tempo
    total = int(round(voices[0]["beat"] * beat * RATE))
    mix = np.zeros(total)

    def place(start_s, samples):
        # Whatever rings past the end of the loop sounds again at its start.
        start = int(round(start_s * RATE)) % total
        idx = (start + np.arange(len(samples))) % total
        np.add.at(mix, idx, samples)

    for v in voices:
        for at, beats, pitches in v["notes"]:
            seconds = beats * beat
            if v["sound"] == "harp":  # the chord broken into eighths, up and down
                order = pitches + pitches[-2:0:-1]
                steps = int(round(beats * 2))
                for k in range(steps):
                    place((at + k / 2) * beat, v["gain"] * harp(order[k % len(order)], beat / 2))
            else:
                sound = {"musicbox": musicbox, "bass": bass}[v["sound"]]
                for hz in pitches:
                    place(at * beat, v["gain"] * sound(hz, seconds))

    # A little room: echoes that fold round the loop like the notes do.
    wet = np.zeros(total)
    for k, (delay, gain) in enumerate(((0.113, 0.22), (0.171, 0.16), (0.263, 0.11), (0.397, 0.07))):
        wet += gain * np.roll(mix, int(delay * RATE))
    mix += wet
    return mix / np.max(np.abs(mix)) * 0.7  # about -3 dB of headroom


def main():
    tempo, voices = parse(SONG.read_text(encoding="utf-8"))
    mix = render(tempo, voices)
    pcm = np.round(mix * 32767).astype("<i2")
    with wave.open(str(OUT), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())
    print(f"wrote {OUT} ({len(pcm) / RATE:.1f} s, {OUT.stat().st_size // 1024} KiB)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
