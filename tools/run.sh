#!/bin/sh
# Builds the game into build/ and starts it with the bundled data folder;
# options go to the game (tools/run.sh --data mystory plays a story of your
# own). The build copies a data file into build/ only when its source in
# data/ changed. On a fresh Debian 12 machine it first installs what building
# and playing need; once all of it is there and build/ is configured, a start
# costs a build check and no more.
set -e
cd "$(dirname "$0")/.."
tools/setup-debian.sh --play
# An existing build folder keeps its configuration; the build itself re-runs
# CMake when a CMakeLists.txt has changed.
[ -f build/CMakeCache.txt ] ||
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build
exec build/mokero "$@"
