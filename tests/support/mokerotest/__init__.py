"""What the tests that drive the real program share: a private X server
(display), the game in it (game), how to end a process (process), data
folders with Shift_JIS scripts, WAV music and GIF pictures (data, gif), the
game's own layout (layout), and how a test fails (report). CTest puts
tests/support on PYTHONPATH; by hand:

    PYTHONPATH=tests/support python3 tests/e2e/e2e.py ...
"""
