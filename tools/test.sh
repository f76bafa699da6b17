#!/bin/sh
# Sets up a fresh Debian 12 machine, builds the game and its tests, and runs
# the whole suite headless; then the same suite built with AddressSanitizer
# and UndefinedBehaviorSanitizer, and a short run of every fuzz target.
set -e
cd "$(dirname "$0")/.."
tools/setup-debian.sh
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-test
ctest --test-dir build-test --output-on-failure -j "$(nproc)"

# Any finding fails its test, leaks included (at the end of every test and of
# every real-game run); tools/lsan.supp says which library leaks are let be.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMOKERO_SANITIZE=address,undefined >/dev/null
cmake --build build-asan
ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 LSAN_OPTIONS=suppressions=$PWD/tools/lsan.supp \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$(nproc)"

# The fuzz targets need clang; fuzz/README.md has the command for a long run.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMOKERO_FUZZ=ON -DMOKERO_SANITIZE=address,undefined -DBUILD_TESTING=OFF >/dev/null
cmake --build build-fuzz --target fuzz
fuzz/run.sh build-fuzz 20
