#!/usr/bin/env python3
"""Writes scripts for the game from UTF-8 text.

The game reads its scripts as Shift_JIS (code page 932) with CR LF line
ends. This tool lets a story be written in any editor as UTF-8 (any line
ends) and writes each SOURCE/NAME.txt as TARGET/NAME.txt the way the game
reads it:

    python3 tools/story/make.py mystory-src mystory/txt

It overwrites only scripts it wrote itself and nobody changed since (it keeps
a list with a digest of each in TARGET/.story-written), and deletes nothing
unless told. It writes nothing when a line cannot be written in code page
932, and, unless --no-style, when a line is wider than 30 full-width
characters, a page holds more than four lines, or a half-width space stands
in Japanese text (「点数は repten点」 shows as 「点数は 55点」). The bundled
story is remade with

    python3 tools/story/make.py tools/story/bundled data/txt
"""
import argparse
import hashlib
import pathlib
import re
import sys
import unicodedata

KEYS = ("tugi", ">ive", ">jdg", ">end")
MAX_WIDTH = 30  # in full-width characters; a half-width one counts half
MAX_PAGE = 4
RECORD = ".story-written"

# A half-width space with a Japanese character or a report token on either side.
JAPANESE = r"[\u3000-\u30ff\u4e00-\u9fff\uff00-\uffef]"
TOKEN = r"rep(?:ten|[0-9])"
LOOSE_SPACE = re.compile(rf"(?:{JAPANESE}|{TOKEN}) +(?:{JAPANESE}|{TOKEN})")


def width(line):
    return sum(1 if unicodedata.east_asian_width(c) in "FWA" else 0.5 for c in line)


def problems(name, lines, style):
    page = 0
    for no, line in enumerate(lines, 1):
        where = f"{name}:{no}"
        try:
            line.encode("cp932")
        except UnicodeEncodeError as e:
            yield f"{where}: {line[e.start]!r} has no code in code page 932"
        if not style:
            continue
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


def digest(data):
    return hashlib.sha256(data).hexdigest()


def read_record(target):
    """What this tool wrote into `target` before: file name -> digest."""
    written = {}
    path = target / RECORD
    if path.is_file():
        for row in path.read_text(encoding="utf-8").splitlines():
            if row and not row.startswith("#"):
                sha, _, name = row.partition("  ")
                written[name] = sha
    return written


def write_record(target, written):
    rows = [
        "# The scripts tools/story/make.py wrote here, with a digest of each: it",
        "# replaces or deletes a script only while it is still what it wrote.",
    ]
    rows += [f"{sha}  {name}" for name, sha in sorted(written.items())]
    (target / RECORD).write_text("\n".join(rows) + "\n", encoding="utf-8")


def parse(argv):
    p = argparse.ArgumentParser(
        prog="make.py",
        description="Writes UTF-8 scripts (SOURCE/NAME.txt, or the files given) as the "
        "Shift_JIS scripts with CR LF the game reads (TARGET/NAME.txt).",
        epilog="Example: python3 tools/story/make.py mystory-src mystory/txt; "
        "then mokero-check mystory and mokero --data mystory.",
    )
    p.add_argument("source", nargs="+", type=pathlib.Path,
                   help="a folder of UTF-8 scripts NAME.txt, or script files")
    p.add_argument("target", type=pathlib.Path, help="the txt folder of a data folder")
    p.add_argument("--force", action="store_true",
                   help="also replace (and with --prune delete) scripts this tool did not write "
                   "or that were changed since")
    p.add_argument("--prune", action="store_true",
                   help="delete the scripts this tool wrote whose source is gone")
    p.add_argument("--no-style", action="store_true",
                   help="skip the bundled story's rules of width, page length and spaces "
                   "(mokero-check says what the game cannot show)")
    return p.parse_args(argv)


def main(argv):
    args = parse(argv)
    me = "make.py"
    sources = []
    for src in args.source:
        if src.is_dir():
            sources += sorted(src.glob("*.txt"))
        elif src.is_file():
            sources.append(src)
        else:
            print(f"{me}: {src}: no such file or folder", file=sys.stderr)
            return 2
    if not sources:
        print(f"{me}: no NAME.txt in {' '.join(map(str, args.source))}", file=sys.stderr)
        return 2
    target = args.target
    if not target.is_dir():
        print(f"{me}: {target}: no such folder (make it first)", file=sys.stderr)
        return 2
    if any(s.resolve().parent == target.resolve() for s in sources):
        print(f"{me}: the sources are in {target}: give the folder to write to", file=sys.stderr)
        return 2
    names = [s.name for s in sources]
    if len(set(names)) != len(names):
        print(f"{me}: two sources have the same name", file=sys.stderr)
        return 2

    made = {}
    found = []
    for src in sources:
        # utf-8-sig: a byte order mark an editor put in is no part of the story.
        lines = src.read_text(encoding="utf-8-sig").splitlines()
        found += problems(str(src), lines, not args.no_style)
        if not found:
            made[src.name] = "".join(line + "\r\n" for line in lines).encode("cp932")
    if found:
        print("\n".join(found), file=sys.stderr)
        print(f"{me}: nothing written", file=sys.stderr)
        return 1

    written = read_record(target)

    def ours(path):
        return path.name in written and written[path.name] == digest(path.read_bytes())

    refused = []
    for name, data in made.items():
        path = target / name
        if path.exists() and path.read_bytes() != data and not ours(path) and not args.force:
            refused.append(f"{path}: not written by this tool, or changed since; "
                           "--force replaces it")
    gone = [p for p in sorted(target.glob("*.txt")) if p.name not in made]
    if refused:
        print("\n".join(refused), file=sys.stderr)
        print(f"{me}: nothing written", file=sys.stderr)
        return 1

    changed = 0
    for name, data in made.items():
        path = target / name
        if not path.exists() or path.read_bytes() != data:
            path.write_bytes(data)
            changed += 1
        written[name] = digest(data)
    deleted = 0
    for p in gone:
        if args.prune and (args.force or ours(p)):
            p.unlink()
            written.pop(p.name, None)
            deleted += 1
        elif args.prune:
            print(f"{me}: kept {p}, which has no source but was not written by this tool "
                  "(--prune --force deletes it)")
        else:
            print(f"{me}: kept {p}, which has no source (--prune deletes it)")
    written = {n: sha for n, sha in written.items() if (target / n).is_file()}
    write_record(target, written)
    report = f"{changed} of {len(made)} scripts written to {target}"
    if deleted:
        report += f", {deleted} deleted"
    print(report)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
