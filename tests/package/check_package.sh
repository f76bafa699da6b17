#!/bin/sh
# Builds the Debian package from the build tree and checks it as a packager
# would without the network: lintian's verdict (when lintian is installed),
# the metadata, the games layout, the manual pages, the hardening of the
# programs. Then it unpacks the package into a throw-away root and starts the
# installed game there from the menu entry's command, under Xvfb; and checks
# that `cmake --install` under another prefix lays out the same folders.
#   check_package.sh BUILD_DIR SOURCE_DIR
set -eu
build=$1 src=$2
work=$(mktemp -d /tmp/mokero-package-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" >/dev/null)
deb=$(ls "$work"/mokero_*.deb)
version=$(dpkg-deb -f "$deb" Version)
case "$(basename "$deb")" in
  "mokero_${version}_$(dpkg --print-architecture).deb") ;;
  *) fail "the package file is named $(basename "$deb")" ;;
esac

if command -v lintian >/dev/null; then
  # Errors and warnings fail; the rest is printed for the log. The package
  # carries its own overrides, each with its reason.
  lintian --pedantic --fail-on error,warning --tag-display-limit 0 "$deb" 2>/dev/null \
    || fail "lintian finds errors or warnings (above)"
else
  echo "note: lintian is not installed; tools/setup-debian.sh installs it"
fi

depends=$(dpkg-deb -f "$deb" Depends)
for need in libqt6widgets6 libsdl2-2.0-0 libsndfile1 qt6-qpa-plugins fonts-noto-cjk; do
  case "$depends" in
    *"$need"*) ;;
    *) fail "the package does not depend on $need: $depends" ;;
  esac
done

root="$work/root"
dpkg-deb -x "$deb" "$root"
game=usr/lib/games/mokero
for f in $game/mokero $game/txt/opn.txt $game/img/ttl.gif $game/bgm.wav usr/bin/mokero-check \
         usr/share/applications/io.github.mokero.desktop usr/share/metainfo/io.github.mokero.metainfo.xml \
         usr/share/man/man6/mokero.6.gz usr/share/man/man1/mokero-check.1.gz \
         usr/share/doc/mokero/copyright usr/share/doc/mokero/changelog.gz; do
  [ -f "$root/$f" ] || fail "the package lacks $f"
done
for size in 16 22 24 32 48 64 128 256; do
  icon=usr/share/icons/hicolor/${size}x$size/apps/mokero.png
  file -b "$root/$icon" | grep -q "PNG image data, $size x $size" || fail "$icon is not a $size px PNG"
done
# The link is relative, so the package works unpacked anywhere, as here.
[ "$(readlink "$root/usr/games/mokero")" = ../lib/games/mokero/mokero ] \
  || fail "usr/games/mokero is not the relative link to the game: $(readlink "$root/usr/games/mokero")"
[ -z "$(ls "$root/usr/bin" | grep -vx mokero-check)" ] || fail "usr/bin holds more than mokero-check"

# One version throughout: the package, its changelog and the AppStream release.
changelog=$(gzip -dc "$root/usr/share/doc/mokero/changelog.gz" | head -1)
[ "$changelog" = "${changelog#mokero ($version) }" ] && fail "the changelog starts with \"$changelog\", not version $version"
grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/io.github.mokero.metainfo.xml" \
  || fail "the AppStream data has no release $version"

desktop-file-validate "$root/usr/share/applications/io.github.mokero.desktop"
appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/io.github.mokero.metainfo.xml" >/dev/null \
  || appstreamcli validate --no-net "$root/usr/share/metainfo/io.github.mokero.metainfo.xml"

# The manual pages render without a warning and describe every option.
for page in man6/mokero.6.gz man1/mokero-check.1.gz; do
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' man --warnings -E UTF-8 -l -Tutf8 -Z "$root/usr/share/man/$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$page: $warnings"
done
manual=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$root/usr/share/man/man6/mokero.6.gz" 2>/dev/null)
for section in "HOW TO PLAY" KEYS OPTIONS "THE DATA FOLDER" "EXIT STATUS"; do
  printf '%s\n' "$manual" | grep -qx "$section" || fail "mokero(6) has no section $section"
done
# Every option the program prints in its help is in the manual.
if help=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 20 "$root/usr/games/mokero" --help 2>&1) 2>/dev/null; then
  for option in $(printf '%s\n' "$help" | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    printf '%s\n' "$manual" | grep -q -- "$option" || fail "mokero(6) does not describe $option"
  done
fi

# Stripped, and hardened as distributions build programs.
for exe in "$root/$game/mokero" "$root/usr/bin/mokero-check"; do
  sections=$(readelf -SW "$exe")
  for unwanted in .symtab .debug_info .comment; do
    printf '%s\n' "$sections" | grep -qF " $unwanted " && fail "$exe keeps its $unwanted section"
  done
  readelf -hW "$exe" | grep -q 'Type: *DYN' || fail "$exe is not position-independent"
  readelf -dW "$exe" | grep -q 'FLAGS_1.*NOW' || fail "$exe does not bind its symbols at start"
  readelf -lW "$exe" | grep -q GNU_RELRO || fail "$exe has no read-only relocations"
  readelf -sW --dyn-syms "$exe" | grep -q __stack_chk_fail || fail "$exe has no stack protector"
done

# The installed data folder is clean.
"$root/usr/bin/mokero-check" "$root/$game" || fail "mokero-check finds problems in the installed data folder"

# Started by the menu entry's command, through the link, the game finds the
# data folder beside its real file.
exec=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/io.github.mokero.desktop")
[ "$exec" = /usr/games/mokero ] || fail "the menu entry runs \"$exec\", not /usr/games/mokero"
python3 "$src/tests/e2e/e2e.py" "$root$exec" - installed

# Another prefix gets the same folders under it, and a menu entry that runs
# the game there, quoted for the space in its path.
other="$work/other prefix"
cmake --install "$build" --prefix "$other" >/dev/null
[ -x "$other/games/mokero" ] && [ -f "$other/lib/games/mokero/txt/opn.txt" ] && [ -x "$other/bin/mokero-check" ] \
  || fail "cmake --install --prefix does not lay out games/, lib/games/mokero/ and bin/"
entry="$other/share/applications/io.github.mokero.desktop"
desktop-file-validate "$entry"
[ "$(sed -n 's/^Exec=//p' "$entry")" = "\"$other/games/mokero\"" ] \
  || fail "the menu entry installed under another prefix runs $(sed -n 's/^Exec=//p' "$entry")"
echo "package $(basename "$deb") passed"
