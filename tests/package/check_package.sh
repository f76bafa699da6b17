#!/bin/sh
# Checks what the Debian package is made of, without building it (that is
# tools/debian-package.sh, run by hand): lintian's verdict on the source
# package made from this tree, the licence texts of debian/copyright against
# LICENSE, one version throughout, and the installed tree: the games layout,
# the menu entry, the AppStream data, the manual pages and the hardening of
# the programs. Then it starts the installed game from the menu entry's
# command under Xvfb, and checks that another prefix gets the same folders.
#   check_package.sh BUILD_DIR SOURCE_DIR
set -eu
build=$1 src=$2
work=$(mktemp -d /tmp/mokero-package-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

version=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
project=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ "$version" = "$project" ] || fail "debian/changelog is at version $version, the project at $project"

if command -v lintian >/dev/null; then
  # The tree as a source package, without the build folders: errors and
  # warnings fail, the rest is printed for the log.
  tree="$work/mokero-$version"
  mkdir "$tree"
  tar -C "$src" --exclude-vcs --exclude='./build*' --exclude=./dist --exclude=./.cache --exclude=__pycache__ \
    -cf - . | tar -x -C "$tree"
  (cd "$work" && dpkg-source -Zgzip -z1 -b "mokero-$version" >/dev/null)
  lintian --pedantic --fail-on error,warning --tag-display-limit 0 "$work/mokero_$version.dsc" 2>/dev/null \
    || fail "lintian finds errors or warnings in the source package (above)"
else
  echo "note: lintian is not installed; tools/setup-debian.sh installs it"
fi

# debian/copyright carries both licences word for word as LICENSE has them.
python3 - "$src" <<'EOF' || fail "debian/copyright and LICENSE differ"
import re
import sys

src = sys.argv[1]
license = open(src + "/LICENSE", encoding="utf-8").read()
copyright = open(src + "/debian/copyright", encoding="utf-8").read()
pairs = (("MIT License", "Expat"), ("Creative Commons Attribution 4.0 International", "CC-BY-4.0"))
# Each licence runs from its heading to the next one, the last to the end.
starts = [license.index("\n%s\n" % heading) for heading, _ in pairs] + [len(license)]
for (heading, name), start, end in zip(pairs, starts, starts[1:]):
    text = license[start:end].split("\n", 3)[3]
    text = re.sub(r"^\s*Copyright [^\n]*\n", "", text)
    # The stand-alone paragraph, not the Files paragraph's License line.
    body = re.search(r"\n\nLicense: %s\n((?: .*\n?)+)" % re.escape(name), copyright).group(1)
    words = " ".join(line[1:] for line in body.splitlines() if line != " .")
    if text.split() != words.split():
        print("the %s text in debian/copyright is not LICENSE's" % name)
        sys.exit(1)
EOF

root="$work/root"
DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null
game=usr/lib/games/mokero
for f in $game/mokero $game/libmokero-audio.so $game/txt/opn.txt $game/img/ttl.gif $game/bgm.wav \
         usr/bin/mokero-check usr/share/applications/io.github.mokero.desktop \
         usr/share/metainfo/io.github.mokero.metainfo.xml \
         usr/share/man/man6/mokero.6.gz usr/share/man/man1/mokero-check.1.gz; do
  [ -f "$root/$f" ] || fail "the installed tree lacks $f"
done
for size in 16 22 24 32 48 64 128 256; do
  icon=usr/share/icons/hicolor/${size}x$size/apps/mokero.png
  file -b "$root/$icon" | grep -q "PNG image data, $size x $size" || fail "$icon is not a $size px PNG"
done
# The link is relative, so the tree works unpacked anywhere, as here.
[ "$(readlink "$root/usr/games/mokero")" = ../lib/games/mokero/mokero ] \
  || fail "usr/games/mokero is not the relative link to the game: $(readlink "$root/usr/games/mokero")"
[ -z "$(ls "$root/usr/bin" | grep -vx mokero-check)" ] || fail "usr/bin holds more than mokero-check"

grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/io.github.mokero.metainfo.xml" \
  || fail "the AppStream data has no release $version"
desktop-file-validate "$root/usr/share/applications/io.github.mokero.desktop"
appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/io.github.mokero.metainfo.xml" >/dev/null \
  || { appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/io.github.mokero.metainfo.xml"; fail "appstreamcli"; }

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

# Hardened as distributions build programs (the package's tools strip them).
for exe in "$root/$game/mokero" "$root/usr/bin/mokero-check"; do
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
PYTHONPATH="$src/tests/support" python3 "$src/tests/e2e/e2e.py" "$root$exec" - installed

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
echo "package: the source package and the installed tree of mokero $version passed"
