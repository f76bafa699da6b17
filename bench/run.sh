#!/bin/sh
# The benchmark suite: installs what it needs on Debian 12, builds the game
# with its benchmarks in Release mode into build-bench-suite/, and prints a
# table of medians beside bare windows and Debian's onscripter.
#
#   bench/run.sh [--runs N] [--rounds N] [--quick] [--only start|page|pulse] [--link] [--cpus LIST] [--markdown FILE]
#
# Not part of the test suite: it passes or fails nothing, it measures. It
# takes about 15 minutes with the default five runs.
set -e
cd "$(dirname "$0")/.."
tools/setup-debian.sh
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get install -y -qq --no-install-recommends \
  libbenchmark-dev libx11-dev libxext-dev libxtst-dev \
  onscripter fonts-ipafont-gothic \
  >/dev/null
cmake -S . -B build-bench-suite -G Ninja -DCMAKE_BUILD_TYPE=Release -DMOKERO_BENCH=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build build-bench-suite --target mokero mokero_data bench_reference bench_label bench_xlib mokero_lazy mokero_norelro screenwatch bench_game bench_micro
exec python3 bench/suite/run.py build-bench-suite "$@"
