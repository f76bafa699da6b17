#!/usr/bin/env python3
"""Writes the game's scripts, data/txt/NAME.txt, from the UTF-8 sources here.

The game reads Shift_JIS (code page 932) with CR LF line ends; these sources
are plain UTF-8 with LF so that any editor can change them. Run after every
edit and commit both:

    python3 data/story/make.py

A script the sources no longer hold is removed from data/txt. The run stops
with a message when a line cannot be written in code page 932, is wider than
the text area comfortably shows, a page holds more than four lines, or a
half-width space stands in Japanese text (「点数は repten点」 shows as
「点数は 55点」; Japanese puts no space before a number).
"""
import pathlib
import re
import sys
import unicodedata

HERE = pathlib.Path(__file__).resolve().parent
OUT = HERE.parent / "txt"
KEYS = ("tugi", ">ive", ">jdg", ">end")
MAX_WIDTH = 30  # in full-width characters; a half-width one counts half
MAX_PAGE = 4


# A half-width space with a Japanese character or a report token on either side.
JAPANESE = r"[\u3000-\u30ff\u4e00-\u9fff\uff00-\uffef]"
TOKEN = r"rep(?:ten|[0-9])"
LOOSE_SPACE = re.compile(rf"(?:{JAPANESE}|{TOKEN}) +(?:{JAPANESE}|{TOKEN})")


def width(line):
    return sum(1 if unicodedata.east_asian_width(c) in "FWA" else 0.5 for c in line)


def problems(name, lines):
    page = 0
    for no, line in enumerate(lines, 1):
        where = f"{name}:{no}"
        try:
            line.encode("cp932")
        except UnicodeEncodeError as e:
            yield f"{where}: {line[e.start]!r} has no code in code page 932"
        if not line.startswith(KEYS) and LOOSE_SPACE.search(line):
            yield f"{where}: a half-width space in Japanese text"
        if width(line) > MAX_WIDTH:
            yield f"{where}: {width(line):g} characters wide, more than {MAX_WIDTH}"
        if not line or line.startswith(KEYS):
            page = 0
        else:
            page += 1
            if page > MAX_PAGE:
                yield f"{where}: line {page} of its page; a page shows {MAX_PAGE}"


def main():
    sources = sorted(p for p in HERE.glob("*.txt"))
    found = []
    for src in sources:
        found += problems(src.name, src.read_text(encoding="utf-8").splitlines())
    if found:
        print("\n".join(found), file=sys.stderr)
        return 1
    OUT.mkdir(exist_ok=True)
    names = set()
    for src in sources:
        lines = src.read_text(encoding="utf-8").splitlines()
        (OUT / src.name).write_bytes("".join(l + "\r\n" for l in lines).encode("cp932"))
        names.add(src.name)
    for old in OUT.glob("*.txt"):
        if old.name not in names:
            old.unlink()
    print(f"wrote {len(names)} scripts to {OUT}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
