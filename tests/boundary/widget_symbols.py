"""The game's core libraries use no widget: no object of theirs needs a
symbol of a class of Qt's widget modules (QWidget, QApplication, ...). The
class names are those of the module's headers that Qt's GUI module does not
also have.

    widget_symbols.py NM QT_INCLUDE_ROOT OBJECT[|OBJECT...]...
"""
import os
import re
import subprocess
import sys

from arrows import report

MODULES = ("QtWidgets", "QtOpenGLWidgets", "QtPrintSupport")


def class_names(root, module):
    folder = os.path.join(root, module)
    if not os.path.isdir(folder):
        return set()
    return {f for f in os.listdir(folder) if re.fullmatch(r"Q[A-Z]\w+", f)}


def main():
    nm, root = sys.argv[1], sys.argv[2]
    objects = [o for arg in sys.argv[3:] for o in arg.split("|") if o]
    widgets = set()
    for module in MODULES:
        widgets |= class_names(root, module)
    widgets -= class_names(root, "QtGui") | class_names(root, "QtCore")
    if "QWidget" not in widgets or "QApplication" not in widgets:
        sys.exit(f"no widget headers under {root}")
    used = re.compile(r"\b(" + "|".join(sorted(widgets)) + r")\b(?=::|\s*[*&(<]|$)")
    faults = []
    for obj in objects:
        out = subprocess.run([nm, "-C", "-u", obj], capture_output=True, text=True, check=True).stdout
        for line in out.splitlines():
            m = used.search(line)
            if m:
                faults.append(f"{os.path.basename(obj)} uses {m.group(1)}: {line.strip()}")
    return report(faults, f"{len(objects)} objects, no symbol of {len(widgets)} widget classes")


if __name__ == "__main__":
    sys.exit(main())
