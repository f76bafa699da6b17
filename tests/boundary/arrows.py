"""Every #include in src/ follows the folder arrows of docs/architecture.md.

The table there names each folder of src/ and, after "->", the folders it
may use ("everything above": every folder listed before it). A folder may
always use itself. A folder of src/ missing from the table, a table naming a
folder that does not exist, or an include of a folder the arrows do not
allow fails the test; so does a widget module's header below app/.

    arrows.py ARCHITECTURE_MD SRC_DIR
"""
import os
import re
import sys

WIDGET_MODULES = ("QtWidgets", "QtOpenGLWidgets", "QtPrintSupport")
# Folders that may use widgets: the window, and the program itself.
WINDOW = {"app", "main.cpp"}


def read_arrows(md_path):
    """{folder: set of folders it may use}, in the table's order."""
    text = open(md_path, encoding="utf-8").read()
    block = re.search(r"^```\n(src/.*?)^```", text, re.S | re.M)
    if not block:
        sys.exit(f"{md_path}: no table of folders (a ``` block of src/ lines)")
    arrows, order, current = {}, [], None
    for line in block.group(1).splitlines():
        m = re.match(r"src/([\w.]+)/?\s", line + " ")
        if m:
            current = m.group(1)
            order.append(current)
            arrows[current] = None
        if current and "->" in line:
            target = line.split("->", 1)[1].strip()
            if target == "everything above":
                arrows[current] = set(order[:-1])
            else:
                arrows[current] = {t.strip() for t in target.split(",") if t.strip()}
    for folder in order:
        if arrows[folder] is None:
            arrows[folder] = set()
    return arrows


def check(arrows, src):
    faults = []
    present = {e for e in os.listdir(src) if os.path.isdir(os.path.join(src, e))}
    present |= {e for e in os.listdir(src) if e.endswith(".cpp")}
    for folder in sorted(present - set(arrows)):
        faults.append(f"src/{folder} is not in the table of docs/architecture.md")
    for folder in sorted(set(arrows) - present):
        faults.append(f"the table names src/{folder}, which does not exist")
    for folder in sorted(present & set(arrows)):
        base = os.path.join(src, folder)
        files = [base] if os.path.isfile(base) else [
            os.path.join(d, f) for d, _, fs in os.walk(base) for f in fs if f.endswith((".cpp", ".h"))]
        allowed = arrows[folder] | {folder}
        for path in sorted(files):
            for n, line in enumerate(open(path, encoding="utf-8", errors="replace"), 1):
                m = re.match(r'\s*#\s*include\s*([<"])([^>"]+)[>"]', line)
                if not m:
                    continue
                name = m.group(2)
                where = f"{os.path.relpath(path, os.path.dirname(src))}:{n}"
                first = name.split("/", 1)[0]
                if m.group(1) == '"' and "/" in name and first in present and first not in allowed:
                    faults.append(f"{where}: includes {name}, but src/{folder} may use only "
                                  f"{', '.join(sorted(allowed))}")
                if folder not in WINDOW and (first in WIDGET_MODULES or name in WIDGET_MODULES):
                    faults.append(f"{where}: includes {name}, a widget header below app/")
    return faults


def report(faults, all_well):
    """Prints the faults, or `all_well` when there are none; the exit status."""
    print("\n".join(faults) if faults else all_well)
    return 1 if faults else 0


def main():
    md, src = sys.argv[1], sys.argv[2]
    arrows = read_arrows(md)
    return report(check(arrows, src), f"{len(arrows)} folders, every include along an arrow")


if __name__ == "__main__":
    sys.exit(main())
