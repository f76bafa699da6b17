"""How a test fails, and colours compared with a tolerance. A test that
must not end at its first failure replaces report.fail."""
import sys


def fail(msg):
    print("FAIL:", msg)
    sys.exit(1)


def near(a, b, tol=40):
    return all(abs(x - y) <= tol for x, y in zip(a, b))
