#!/bin/sh
# Builds the Debian package from the build tree, checks its metadata, unpacks
# it into a throw-away root and starts the installed game there to its first
# page under Xvfb.
#   check_package.sh BUILD_DIR SOURCE_DIR
set -eu
build=$1 src=$2
work=$(mktemp -d /tmp/mokero-package-XXXXXX)
trap 'rm -rf "$work"' EXIT

desktop-file-validate "$src/packaging/mokero.desktop"
appstreamcli validate --no-net --pedantic "$src/packaging/io.github.mokero.metainfo.xml" >/dev/null \
  || appstreamcli validate --no-net "$src/packaging/io.github.mokero.metainfo.xml"

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" >/dev/null)
deb=$(ls "$work"/*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for need in libqt6widgets6 libsdl2-mixer-2.0-0 qt6-qpa-plugins fonts-noto-cjk; do
  case "$depends" in
    *"$need"*) ;;
    *) echo "FAIL: the package does not depend on $need: $depends"; exit 1 ;;
  esac
done

root="$work/root"
dpkg-deb -x "$deb" "$root"
for f in usr/bin/mokero usr/lib/mokero/mokero usr/lib/mokero/txt/opn.txt usr/lib/mokero/img/ttl.gif \
         usr/lib/mokero/bgm.wav usr/share/applications/mokero.desktop \
         usr/share/icons/hicolor/48x48/apps/mokero.png usr/share/metainfo/io.github.mokero.metainfo.xml; do
  [ -e "$root/$f" ] || { echo "FAIL: the package lacks $f"; exit 1; }
done
[ -L "$root/usr/bin/mokero" ] || { echo "FAIL: usr/bin/mokero is not a link"; exit 1; }

# Started through the link, the game must find the data folder beside its real file.
python3 "$src/tests/e2e/e2e.py" "$root/usr/bin/mokero" - installed
