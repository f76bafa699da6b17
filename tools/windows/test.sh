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
# wineboot needs no display here; the game gets the test's private one.
DISPLAY= wineboot -i >/dev/null 2>&1
echo "fresh Wine prefix in $(( $(date +%s) - t )) s"
python3 "$ROOT/tools/windows/wine_e2e.py" "$FOLDER"
