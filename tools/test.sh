#!/bin/sh
# Sets up a fresh Debian 12 machine, builds the game and its tests, and runs
# the whole suite headless.
set -e
cd "$(dirname "$0")/.."
tools/setup-debian.sh
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-test
ctest --test-dir build-test --output-on-failure -j "$(nproc)"
