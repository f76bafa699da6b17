#!/bin/bash
# Unpacks dist/mokero-windows.zip into a folder whose name has spaces and
# Japanese characters and plays it under Wine on a private X server, with a
# fresh Wine prefix in which nothing else is installed.
#   ZIP=path/to/mokero-windows.zip   another zip to test
#   KEEP=1                           keep the temporary folder
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
ZIP=${ZIP:-$ROOT/dist/mokero-windows.zip}
[ -f "$ZIP" ] || { echo "no $ZIP: run tools/windows/build.sh first" >&2; exit 1; }
for tool in wine Xvfb xdotool import convert unzip python3; do
  command -v $tool >/dev/null || { echo "$tool is missing (tools/windows/build.sh installs it)" >&2; exit 1; }
done

TMP=$(mktemp -d /tmp/mokero-wine.XXXXXX)
cleanup() {
  # Only this test's Wine: its own prefix's server.
  WINEPREFIX=$TMP/home/.wine wineserver -k 2>/dev/null || true
  [ "${KEEP:-0}" = 1 ] && echo "kept $TMP" || rm -rf "$TMP"
}
trap cleanup EXIT

# A throwaway home: the Wine prefix, and an ALSA default device that writes
# what Wine plays to a file, so the test can tell whether music came out.
export HOME=$TMP/home WINEPREFIX=$TMP/home/.wine
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export MOKERO_SOUND_FILE=$TMP/sound.raw
mkdir -p "$HOME"
cat >"$HOME/.asoundrc" <<ASOUND
pcm.!default { type file; slave.pcm "null"; file "$MOKERO_SOUND_FILE"; format "raw" }
ASOUND

GAME_DIR="$TMP/遊ぶ game"
mkdir -p "$GAME_DIR"
unzip -q "$ZIP" -d "$GAME_DIR"
FOLDER=$(find "$GAME_DIR" -mindepth 1 -maxdepth 1 -type d | head -1)

t=$(date +%s)
# Made without a display; its server must be gone before the game starts,
# or the game would join that display-less session.
DISPLAY= wineboot -i >/dev/null 2>&1
wineserver -w
echo "fresh Wine prefix in $(( $(date +%s) - t )) s"

# Wine takes the Windows locale, and with it the 8-bit code page, from the
# Unix one. A Japanese machine (code page 932) can name the folder in that
# code page, so the music path reaches SDL and music must play. An English
# one (code page 1252) cannot: scripts and pictures still load through wide
# paths, and the music is silent, as the README says.
export LOCPATH=$TMP/locale
mkdir -p "$LOCPATH"
localedef -i ja_JP -f UTF-8 "$LOCPATH/ja_JP.UTF-8" 2>/dev/null ||
  { echo "localedef cannot make ja_JP.UTF-8 (Debian's locales package has its sources)" >&2; exit 1; }
play() {  # LANG MUSIC [DATA]
  echo "--- Windows locale from $1${3:+, --data $3}"
  rm -f "$MOKERO_SOUND_FILE"
  LANG=$1 LC_ALL= PYTHONPATH="$ROOT/tests/support:$ROOT/tests/e2e" python3 "$ROOT/tools/windows/wine_e2e.py" "$FOLDER" "$2" ${3:+"$3"} || status=1
  wineserver -w
}
status=0
# The music's path is 8-bit text in the process's code page, which the
# game's manifest makes UTF-8: it must play under either locale, from a
# folder name that code page 1252 cannot hold.
play ja_JP.UTF-8 required
play C.UTF-8 required
# The data moved out of the game's folder to one that code page 1252 cannot
# name: the command line must reach the game wide.
DATA="$TMP/データ 置き場"
mkdir -p "$DATA"
mv "$FOLDER/txt" "$FOLDER/img" "$FOLDER/bgm.wav" "$DATA/"
play C.UTF-8 required "$DATA"
exit $status
