#!/bin/sh
# Installs on Debian 12 what the game needs:
#   tools/setup-debian.sh          everything the README's commands use: build,
#                                  play, test, package, remake the data
#   tools/setup-debian.sh --play   only building and playing the game
# It asks dpkg what is missing and calls apt-get only then, through sudo when
# not root, so a second run needs neither root nor the network.
set -e
play="cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev libsdl2-dev libsndfile1-dev fonts-noto-cjk"
# Tests: sanitizer and fuzz builds (clang), the real game under Xvfb with and
# without a window manager and a session bus, and on Wayland (weston, Qt's
# Wayland platform), read by a screen reader's
# AT-SPI and spoken by Orca through speech-dispatcher (to a file), heard
# through a PulseAudio null sink, the music test's sox; the Debian package
# (file, dpkg-dev, lintian) with its manual pages (scdoc) and metadata checks;
# remaking the pictures and the music (python3-cairo, python3-pil,
# python3-numpy).
rest="clang libclang-rt-14-dev mount
  xvfb xauth xdotool x11-utils openbox weston qt6-wayland dbus dbus-daemon dbus-x11
  at-spi2-core python3-gi gir1.2-atspi-2.0 orca speech-dispatcher
  pulseaudio pulseaudio-utils
  sox
  python3 imagemagick file dpkg-dev appstream desktop-file-utils scdoc lintian
  python3-cairo python3-pil python3-numpy"
case "$*" in
  --play) want=$play ;;
  "") want="$play $rest" ;;
  *) echo "usage: tools/setup-debian.sh [--play]" >&2; exit 2 ;;
esac

me=tools/setup-debian.sh
command -v dpkg-query >/dev/null || { echo "$me: not a Debian system; install these yourself: $want" >&2; exit 1; }
installed=$(dpkg-query -W -f '${db:Status-Abbrev}${Package}\n' $want 2>/dev/null | sed -n 's/^ii *//p')
missing=
for p in $want; do
  printf '%s\n' "$installed" | grep -qxF "$p" || missing="$missing $p"
done
[ -n "$missing" ] || exit 0

if [ "$(id -u)" -eq 0 ]; then
  as_root=
elif command -v sudo >/dev/null; then
  as_root=sudo
else
  echo "$me: needs root to install:$missing (sudo is not installed; run this as root once)" >&2
  exit 1
fi
echo "$me: installing$missing" >&2
export DEBIAN_FRONTEND=noninteractive
$as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
# shellcheck disable=SC2086
$as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing >/dev/null
