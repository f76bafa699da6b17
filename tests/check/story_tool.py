#!/usr/bin/env python3
"""The story converter, tools/story/make.py, as an author uses it: asking for
help or giving no arguments writes nothing; it never replaces or deletes a
script it did not write unless told; it remakes its own scripts after the
source changed; what it writes is Shift_JIS with CR LF.

usage: story_tool.py MAKE_PY
"""
import pathlib
import subprocess
import sys
import tempfile

MAKE = sys.argv[1]
failures = []


def run(*args):
    return subprocess.run([sys.executable, MAKE, *map(str, args)], capture_output=True, text=True, timeout=30)


def check(what, ok, r=None):
    if not ok:
        failures.append(what + ("" if r is None else f" (status {r.returncode}: {r.stdout}{r.stderr})"))


def snapshot(folder):
    return {p.name: p.read_bytes() for p in sorted(folder.iterdir())}


with tempfile.TemporaryDirectory() as tmp:
    tmp = pathlib.Path(tmp)
    src, txt = tmp / "src", tmp / "mystory" / "txt"
    src.mkdir()
    txt.mkdir(parents=True)
    # The author's own scripts, one the converter never wrote.
    (txt / "opn.txt").write_bytes("わたしの話\r\n".encode("cp932"))
    (txt / "fifth.txt").write_bytes(b"x\r\n")
    before = snapshot(txt)

    for args in (["--help"], []):
        r = run(*args)
        check(f"make.py {' '.join(args)}: status", r.returncode == (0 if args else 2), r)
        check(f"make.py {' '.join(args)}: usage", "usage: make.py" in r.stdout + r.stderr, r)
        check(f"make.py {' '.join(args)}: wrote something", snapshot(txt) == before)

    (src / "opn.txt").write_text("ようこそ\n>ive rep\n", encoding="utf-8")
    (src / "rep.txt").write_text("\ufeffrepten点\n>jdg\n", encoding="utf-8")  # with an editor's BOM
    r = run(src, txt)
    check("a script the tool did not write is refused", r.returncode == 1 and "opn.txt" in r.stderr, r)
    check("a refusal writes nothing", snapshot(txt) == before)

    r = run(src, txt, "--force")
    check("--force replaces it", r.returncode == 0, r)
    check("opn.txt as the game reads it", (txt / "opn.txt").read_bytes() == "ようこそ\r\n>ive rep\r\n".encode("cp932"))
    check("the BOM is left out", (txt / "rep.txt").read_bytes() == "repten点\r\n>jdg\r\n".encode("cp932"))
    check("a script without source is kept", (txt / "fifth.txt").read_bytes() == b"x\r\n")
    check("it says what it kept", "kept" in r.stdout and "fifth.txt" in r.stdout, r)

    (src / "opn.txt").write_text("ようこそ、研究所へ\n>ive rep\n", encoding="utf-8")
    r = run(src, txt)
    check("its own script is remade after the source changed", r.returncode == 0
          and (txt / "opn.txt").read_bytes().startswith("ようこそ、研究所へ".encode("cp932")), r)

    (txt / "rep.txt").write_bytes("手で直した\r\n".encode("cp932"))  # edited in place
    r = run(src, txt)
    check("a script changed since it was written is refused", r.returncode == 1 and "rep.txt" in r.stderr, r)
    check("and kept", (txt / "rep.txt").read_bytes() == "手で直した\r\n".encode("cp932"))

    r = run(src, txt, "--force")
    (src / "rep.txt").unlink()
    r = run(src, txt, "--prune")
    check("--prune deletes a script it wrote whose source is gone", r.returncode == 0 and not (txt / "rep.txt").exists(), r)
    r = run(src, txt, "--prune")
    check("--prune keeps the author's own", r.returncode == 0 and (txt / "fifth.txt").exists(), r)

    (src / "opn.txt").write_text("♥\n", encoding="utf-8")
    r = run(src, txt)
    check("a character code page 932 lacks stops the run", r.returncode == 1 and "code page 932" in r.stderr, r)

    r = run(txt, txt)
    check("the sources' own folder is refused as the target", r.returncode == 2, r)

for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
