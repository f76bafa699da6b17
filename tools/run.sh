#!/bin/sh
# Sets up a fresh Debian 12 machine, builds the game and starts it with the
# bundled data folder.
set -e
cd "$(dirname "$0")/.."
tools/setup-debian.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build
exec build/mokero
