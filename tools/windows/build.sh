#!/bin/bash
# Builds the game for 64-bit Windows on Debian 12 and lays it out as the
# folder a player unzips: dist/mokero-windows/ and dist/mokero-windows.zip.
#
# Debian has the MinGW-w64 cross compiler but no Qt or SDL for Windows, so
# qtbase, SDL2 and libsndfile are built here from Debian's own source
# packages into a cache folder, once; later runs only rebuild the game.
#
#   MOKERO_WIN_CACHE  cache folder (default ~/.cache/mokero-windows)
#   JOBS              parallel compile jobs (default: all cores)
#   MOKERO_WIN_BUILD  the game's build folder (default build-windows/)
#   MOKERO_WIN_SKIP_APT=1  skip installing packages (they are there already)
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
CACHE=${MOKERO_WIN_CACHE:-$HOME/.cache/mokero-windows}
JOBS=${JOBS:-$(nproc)}
GAME_BUILD=${MOKERO_WIN_BUILD:-$ROOT/build-windows}
DIST=$ROOT/dist/mokero-windows
TRIPLET=x86_64-w64-mingw32

SRC=$CACHE/src          # unpacked source packages
WORK=$CACHE/build       # their build folders
SDL_PREFIX=$CACHE/sdl2  # SDL2 and libsndfile, installed
QT_PREFIX=$CACHE/qt6    # qtbase, installed
TOOLCHAIN=$CACHE/mingw-w64-x86_64.cmake

log() { printf '== %s\n' "$*" >&2; }
elapsed() { local s=$(( $(date +%s) - $1 )); printf '%dm%02ds' $((s / 60)) $((s % 60)); }
T0=$(date +%s)

# --- Packages: the cross compiler, host Qt for its tools, Wine for the test.
install_packages() {
  [ "${MOKERO_WIN_SKIP_APT:-0}" = 1 ] && return
  local sudo=; [ "$(id -u)" -ne 0 ] && sudo=sudo
  export DEBIAN_FRONTEND=noninteractive
  enable_deb_src
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends \
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix \
    binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev \
    qt6-base-dev qt6-base-dev-tools \
    cmake ninja-build pkg-config perl python3 dpkg-dev zip unzip \
    wine wine64 xvfb xauth xdotool x11-utils imagemagick fonts-noto-cjk locales \
    >/dev/null
}

# Source packages come from the mirror the machine already uses: add a
# deb-src line for each deb line there, unless one is already enabled.
enable_deb_src() {
  local sudo=; [ "$(id -u)" -ne 0 ] && sudo=sudo
  if grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    return
  fi
  log "enabling deb-src for the configured mirror"
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
      $sudo tee /etc/apt/sources.list.d/debian-src.sources >/dev/null
  elif [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list |
      $sudo tee /etc/apt/sources.list.d/debian-src.list >/dev/null
  else
    echo "no apt sources found to add deb-src for" >&2; exit 1
  fi
}

# --- Sources: Debian's source packages, unpacked with Debian's patches.
# Prints the folder a source package was unpacked into.
source_dir() {
  local pkg=$1 dir
  dir=$(find "$SRC" -maxdepth 1 -type d -name "$pkg-[0-9]*" | sort | tail -1)
  if [ -z "$dir" ]; then
    log "fetching the source package $pkg"
    (cd "$SRC" && apt-get source -qq "$pkg" >/dev/null 2>&1) ||
      { echo "apt-get source $pkg failed (is deb-src enabled? see enable_deb_src)" >&2; exit 1; }
    dir=$(find "$SRC" -maxdepth 1 -type d -name "$pkg-[0-9]*" | sort | tail -1)
  fi
  printf '%s\n' "$dir"
}

# A library is rebuilt when its source version or its build settings change:
# both are written to a stamp in its install folder.
up_to_date() { [ -f "$1/.mokero-stamp" ] && [ "$(cat "$1/.mokero-stamp")" = "$2" ]; }
mark_built() { printf '%s' "$2" >"$1/.mokero-stamp"; }

cmake_cross() {  # SOURCE BUILD PREFIX [cmake options...]
  local src=$1 build=$2 prefix=$3; shift 3
  rm -rf "$build" "$prefix"
  cmake -G Ninja -S "$src" -B "$build" -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >"$build.configure.log" 2>&1 ||
    { tail -40 "$build.configure.log" >&2; exit 1; }
  cmake --build "$build" -j "$JOBS" >"$build.build.log" 2>&1 ||
    { grep -B5 -A20 -m3 'error' "$build.build.log" >&2 || tail -40 "$build.build.log" >&2; exit 1; }
  cmake --install "$build" >/dev/null
}

# --- SDL2 for the sound output, libsndfile for decoding the music: WAV is
# the only kind, so none of its external codec libraries.
SDL_OPTS=(-DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF -DSDL_TESTS=OFF)
SNDFILE_OPTS=(-DBUILD_SHARED_LIBS=ON -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF
  -DBUILD_REGTEST=OFF -DENABLE_EXTERNAL_LIBS=OFF -DENABLE_MPEG=OFF -DENABLE_CPACK=OFF
  -DENABLE_PACKAGE_CONFIG=ON -DINSTALL_MANPAGES=OFF)

build_sdl() {
  local sdl sndfile key
  sdl=$(source_dir libsdl2); sndfile=$(source_dir libsndfile)
  key="$(basename "$sdl") $(basename "$sndfile") ${SDL_OPTS[*]} ${SNDFILE_OPTS[*]}"
  if up_to_date "$SDL_PREFIX" "$key"; then log "SDL2 and libsndfile: cached"; return; fi
  local t=$(date +%s)
  log "building $(basename "$sdl") for Windows"
  cmake_cross "$sdl" "$WORK/sdl2" "$SDL_PREFIX" "${SDL_OPTS[@]}"
  log "building $(basename "$sndfile") for Windows"
  # Installed into the same prefix, so its build must not wipe SDL2.
  local tmp=$CACHE/sndfile-install
  cmake_cross "$sndfile" "$WORK/sndfile" "$tmp" "${SNDFILE_OPTS[@]}"
  cp -a "$tmp"/. "$SDL_PREFIX"/ && rm -rf "$tmp"
  mark_built "$SDL_PREFIX" "$key"
  log "SDL2 and libsndfile built in $(elapsed "$t")"
}

# --- qtbase: Core, Gui, Widgets and the Windows platform plugin. Its build
# tools (moc, rcc, uic) are Debian's host Qt of the same version.
QT_OPTS=(-DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  -DBUILD_SHARED_LIBS=ON -DQT_BUILD_TESTS=OFF -DQT_BUILD_EXAMPLES=OFF
  -DQT_BUILD_BENCHMARKS=OFF -DQT_BUILD_MANUAL_TESTS=OFF
  -DFEATURE_pkg_config=OFF -DFEATURE_icu=OFF
  -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_testlib=OFF -DFEATURE_xml=OFF
  -DFEATURE_dbus=OFF -DFEATURE_concurrent=OFF -DFEATURE_printsupport=OFF
  -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF -DFEATURE_vulkan=OFF
  -DFEATURE_direct2d=OFF -DFEATURE_directwrite3=OFF
  -DFEATURE_freetype=OFF -DFEATURE_fontconfig=OFF -DFEATURE_zstd=OFF
  -DFEATURE_jpeg=OFF -DFEATURE_ico=OFF
  -DFEATURE_androiddeployqt=OFF
  # Debian's source package leaves out the tablet library's header.
  -DFEATURE_tabletevent=OFF
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF
  -DFEATURE_system_doubleconversion=OFF)

build_qt() {
  local qt key
  qt=$(source_dir qt6-base)
  key="$(basename "$qt") ${QT_OPTS[*]}"
  if up_to_date "$QT_PREFIX" "$key"; then log "qtbase: cached"; return; fi
  local t=$(date +%s)
  log "building $(basename "$qt") for Windows (the long part)"
  cmake_cross "$qt" "$WORK/qtbase" "$QT_PREFIX" "${QT_OPTS[@]}"
  mark_built "$QT_PREFIX" "$key"
  log "qtbase built in $(elapsed "$t")"
}

# --- The game, with the Qt built above; only the executable is built (the
# build's other programs make files at build time and cannot run here).
build_game() {
  local t=$(date +%s)
  log "building the game for Windows in $GAME_BUILD"
  mkdir -p "$GAME_BUILD"
  cmake -G Ninja -S "$ROOT" -B "$GAME_BUILD" -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$QT_PREFIX/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DCMAKE_PREFIX_PATH="$SDL_PREFIX" >"$GAME_BUILD/configure.log" 2>&1 ||
    { tail -40 "$GAME_BUILD/configure.log" >&2; exit 1; }
  cmake --build "$GAME_BUILD" -j "$JOBS" --target mokero
  log "game built in $(elapsed "$t")"
}

# --- The folder a player unzips: the game, its data, and every DLL it loads
# that Windows does not have, found by following the import tables.
DLL_DIRS=()
dll_dirs() {
  local gcc_dir
  gcc_dir=$(dirname "$($TRIPLET-g++-posix -print-libgcc-file-name)")
  DLL_DIRS=("$QT_PREFIX/bin" "$SDL_PREFIX/bin" "$gcc_dir" "/usr/$TRIPLET/lib")
}

find_dll() {  # NAME: the path of a DLL we ship, or nothing for one of Windows'
  local d f
  for d in "${DLL_DIRS[@]}"; do
    f=$(find "$d" -maxdepth 1 -iname "$1" -print -quit 2>/dev/null)
    [ -n "$f" ] && { printf '%s\n' "$f"; return; }
  done
  return 0
}

copy_imports() {  # PE FILE: copies what it imports, and what those import
  local name path
  for name in $($TRIPLET-objdump -p "$1" | sed -n 's/^\s*DLL Name: //p'); do
    [ -e "$DIST/$name" ] && continue
    path=$(find_dll "$name")
    if [ -z "$path" ]; then
      # Anything else must be part of Windows itself: one of the system DLLs
      # MinGW has an import library for.
      local base=${name,,}; base=${base%.dll}
      if [ ! -f "/usr/$TRIPLET/lib/lib$base.a" ] && [[ $base != api-ms-win-* ]]; then
        echo "$1 needs $name, which is neither built here nor part of Windows" >&2; exit 1
      fi
      continue
    fi
    cp "$path" "$DIST/$name"
    copy_imports "$DIST/$name"
  done
}

# The game's licence, and those of the libraries shipped beside it with the
# source packages they were built from, as their licences ask.
copy_licences() {
  local qt sdl sndfile sndfile_dll lic=$DIST/licences
  qt=$(source_dir qt6-base); sdl=$(source_dir libsdl2); sndfile=$(source_dir libsndfile)
  sndfile_dll=$(cd "$SDL_PREFIX/bin" && ls -- *sndfile*.dll | head -1)
  mkdir -p "$lic"
  cp "$ROOT/LICENSE" "$DIST/LICENSE.txt"
  cp "$qt/LICENSES/LGPL-3.0-only.txt" "$lic/Qt-LGPL-3.0.txt"
  cp "$qt/LICENSES/GPL-3.0-only.txt" "$lic/Qt-GPL-3.0.txt"
  cp "$sdl/LICENSE.txt" "$lic/SDL2.txt"
  cp "$sndfile/COPYING" "$lic/libsndfile-LGPL-2.1.txt"
  cp /usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright "$lic/MinGW-GCC-runtime.txt"
  cp /usr/share/doc/mingw-w64-x86-64-dev/copyright "$lic/MinGW-w64-winpthreads.txt"
  version() { dpkg-parsechangelog -l "$1/debian/changelog" -S Version; }
  cat >"$lic/SOURCES.txt" <<SOURCES
The DLLs beside mokero.exe were built from Debian 12's source packages
(apt-get source NAME=VERSION fetches them):

  Qt6Core.dll, Qt6Gui.dll, Qt6Widgets.dll, platforms/, imageformats/, styles/:
      qt6-base $(version "$qt")
  SDL2.dll:        libsdl2 $(version "$sdl")
  $sndfile_dll:  libsndfile $(version "$sndfile")
  libstdc++-6.dll, libgcc_s_seh-1.dll: gcc-mingw-w64 $(dpkg-query -W -f '${source:Version}' gcc-mingw-w64-x86-64-posix-runtime)
  libwinpthread-1.dll: mingw-w64 $(dpkg-query -W -f '${source:Version}' mingw-w64-x86-64-dev)

Qt is used under the LGPL 3.0 and libsndfile under the LGPL 2.1; the tools
that built them are in the game's source, tools/windows/build.sh.
SOURCES
}

make_dist() {
  log "laying out $DIST"
  rm -rf "$DIST" "$DIST.zip"
  mkdir -p "$DIST/platforms" "$DIST/imageformats" "$DIST/styles"
  cp "$GAME_BUILD/mokero.exe" "$DIST/"
  # The sound output, which the game loads from beside itself once its
  # first frame shows: SDL and libsndfile come with its imports.
  cp "$GAME_BUILD/libmokero-audio.dll" "$DIST/"
  # Qt's plugins, loaded from beside the executable: the window system, the
  # GIF reader the pictures go through, and the native look of buttons
  # (without it Qt falls back to its plain style).
  cp "$QT_PREFIX/plugins/platforms/qwindows.dll" "$DIST/platforms/"
  cp "$QT_PREFIX/plugins/imageformats/qgif.dll" "$DIST/imageformats/"
  cp "$QT_PREFIX/plugins/styles/qwindowsvistastyle.dll" "$DIST/styles/"
  dll_dirs
  local pe
  for pe in "$DIST/mokero.exe" "$DIST/libmokero-audio.dll" "$DIST"/*/*.dll; do
    copy_imports "$pe"
  done
  find "$DIST" -iname '*.dll' -exec $TRIPLET-strip --strip-unneeded {} +
  $TRIPLET-strip "$DIST/mokero.exe"
  local data=$ROOT/data
  mkdir -p "$DIST/txt" "$DIST/img"
  cp "$data"/txt/*.txt "$DIST/txt/"
  cp "$data"/img/*.gif "$DIST/img/"
  [ -f "$data/bgm.wav" ] && cp "$data/bgm.wav" "$DIST/"
  copy_licences
  (cd "$(dirname "$DIST")" && zip -q -r -X "$(basename "$DIST").zip" "$(basename "$DIST")")
  log "$(du -sh "$DIST" | cut -f1) in the folder, $(du -h "$DIST.zip" | cut -f1) zipped: $DIST.zip"
}

prepare() {
  mkdir -p "$CACHE" "$SRC" "$WORK"
  # The cache keeps its own copy: Qt's installed toolchain file points at it.
  cp "$ROOT/tools/windows/mingw-w64-x86_64.cmake" "$TOOLCHAIN"
  export MOKERO_WIN_PREFIX="$SDL_PREFIX"
}

# Steps may be named to run only those, e.g. "build.sh game dist".
main() {
  local steps=("$@") step
  [ ${#steps[@]} -eq 0 ] && steps=(packages sdl qt game dist)
  prepare
  for step in "${steps[@]}"; do
    case $step in
      packages) install_packages ;;
      sdl) build_sdl ;;
      qt) build_qt ;;
      game) build_game ;;
      dist) make_dist ;;
      *) echo "unknown step $step (packages sdl qt game dist)" >&2; exit 2 ;;
    esac
  done
  log "done in $(elapsed "$T0")"
}

# Read whole before it runs, so editing this file mid-build is harmless.
main "$@"; exit
