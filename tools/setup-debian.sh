#!/bin/sh
# Installs what building, playing and testing the game need on Debian 12.
# Safe to run again: apt-get skips what is already there.
set -e
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends \
  cmake ninja-build g++ pkg-config \
  clang libclang-rt-14-dev mount \
  qt6-base-dev libgl-dev \
  libsdl2-dev libsdl2-mixer-dev \
  fonts-noto-cjk \
  xvfb xauth xdotool x11-utils \
  dbus at-spi2-core python3-gi gir1.2-atspi-2.0 pulseaudio pulseaudio-utils \
  sox \
  python3 imagemagick dpkg-dev appstream desktop-file-utils \
  file scdoc lintian \
  >/dev/null
