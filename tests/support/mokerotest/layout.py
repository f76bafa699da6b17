"""The game's own layout: every control's rectangle for a window's inner
size, as the program the build makes from the game's layout code prints it
(MOKERO_LAYOUT, set by CTest), so no test works the grid out again."""
import functools
import json
import os
import subprocess

from mokerotest import report


@functools.lru_cache(maxsize=None)
def places(width, height):
    """{name: [x, y, w, h]} or, for a control array, a list of them, in the
    window's pixels."""
    exe = os.environ.get("MOKERO_LAYOUT")
    if not exe:
        report.fail("MOKERO_LAYOUT is not set: it names the layout_json program of the build")
    out = subprocess.run([exe, str(width), str(height)], capture_output=True, text=True, check=True).stdout
    return json.loads(out)
