#!/bin/sh
# Builds the Debian package as a distribution does and checks it, each step
# in a fresh Debian 12 system of tools/fresh-debian.sh:
#   1. two builds at once, each in a root of its own: the build dependencies
#      from debian/control (apt-get build-dep), then dpkg-buildpackage as a
#      user who is not root. The second differs as reprotest varies builds:
#      another build path, user (name and id), time (a year on, faketime),
#      time zone, locale, umask, number of jobs, and the order in which the
#      build folder lists its files (disorderfs);
#   2. lintian --pedantic on the first build's .changes (its .dsc and .debs):
#      an error or a warning fails;
#   3. the .debs of the two builds are compared byte for byte, and diffoscope
#      shows what differs, if anything;
#   4. the autopkgtest (debian/tests) in a third root, with the null runner:
#      it installs the package and plays the game.
#   sudo tools/debian-package.sh [OUT]     (OUT: build-deb/ unless given)
# Needs root (for the roots) and the network; takes 10 to 15 minutes. OUT
# keeps each build's files (a/, b/) and each step's log. FRESH_BASE=DIR
# keeps the pristine system for later runs (see tools/fresh-debian.sh).
set -eu
me=tools/debian-package.sh
cd "$(dirname "$0")/.."

# Inside a root, as root: the steps of one build or of the test.
if [ "${1:-}" = --in-root ]; then
  shift
  export DEBIAN_FRONTEND=noninteractive
  apt() { apt-get -qq -o=Dpkg::Use-Pty=0 "$@" >/dev/null; }
  apt update
  case $1 in
    build)  # USER UID DIR JOBS TZ LOCALE UMASK TIME_OFFSET lintian|disorder
      user=$2 uid=$3 dir=$4 jobs=$5 tz=$6 locale=$7 mask=$8 offset=$9 extra=${10}
      apt install -y --no-install-recommends dpkg-dev
      apt build-dep -y --no-install-recommends ./
      faketime=
      if [ "$offset" != - ]; then
        apt install -y --no-install-recommends faketime
        faketime="faketime -f $offset"
      fi
      useradd -m -u "$uid" "$user"
      mkdir -p "$(dirname "$dir")"
      if [ "$extra" = disorder ]; then
        # The build folder's entries listed in a shuffled order, as a
        # file system may, so that nothing takes its order from them.
        apt install -y --no-install-recommends disorderfs
        mkdir -p /var/tmp/disorder
        disorderfs --shuffle-dirents=yes --multi-user=yes /var/tmp/disorder "$(dirname "$dir")" >/dev/null
        trap 'umount "$(dirname "$dir")"' EXIT
        echo "the build folder is on disorderfs, its entries shuffled"
      fi
      mkdir "$dir"
      cp -a . "$dir/" && chown -R "$user:" "$(dirname "$dir")"
      echo "building in $dir as $user ($uid), TZ=$tz LC_ALL=$locale umask $mask, ${faketime:-the real time}, $jobs jobs"
      # shellcheck disable=SC2016
      runuser -u "$user" -- env -i PATH=/usr/bin:/bin HOME="/home/$user" TZ="$tz" LC_ALL="$locale" \
        DEB_BUILD_OPTIONS="parallel=$jobs" DH_VERBOSE=1 sh -c 'cd "$1" && umask "$2" && exec $3 dpkg-buildpackage -us -uc' \
        sh "$dir" "$mask" "$faketime"
      cp "$(dirname "$dir")"/mokero_* "$(dirname "$dir")"/mokero-dbgsym_* /srv/out/
      if [ "$extra" = lintian ]; then
        apt install -y --no-install-recommends lintian
        echo "lintian --pedantic on $(cd /srv/out && ls mokero*.dsc mokero*.changes mokero*.deb | tr '\n' ' ')"
        if (cd /srv/out && runuser -u "$user" -- env HOME="/home/$user" lintian --pedantic --display-info \
              --fail-on error,warning --tag-display-limit 0 mokero_*.changes); then
          echo "lintian: no errors, no warnings"
        fi
      fi ;;
    test)
      apt install -y --no-install-recommends autopkgtest
      useradd -m player
      cd /srv/in && autopkgtest --user player mokero_*.changes -- null ;;
  esac
  exit
fi

[ "$(id -u)" -eq 0 ] || { echo "$me: needs root (for tools/fresh-debian.sh)" >&2; exit 1; }
out=$(realpath -m "${1:-build-deb}")
mkdir -p "$out" && rm -rf "${out:?}/a" "$out/b" "$out"/*.log "$out"/*.diff
version=$(sed -n '1s/^mokero (\([^)]*\)).*/\1/p' debian/changelog)
if [ -z "${FRESH_BASE:-}" ]; then
  FRESH_BASE=$(mktemp -d "${TMPDIR:-/tmp}/mokero-base-XXXXXX")
  trap 'rm -rf --one-file-system "$FRESH_BASE"' EXIT
fi
export FRESH_BASE
step() { echo "== $*"; }
tail_of() { tail -n "${2:-6}" "$out/$1.log" | sed 's/^/   /'; }

# The pristine system, made once for the three roots.
sh tools/fresh-debian.sh true >"$out/base.log" 2>&1 || { cat "$out/base.log"; exit 1; }

step "1. two builds in fresh roots ($out/a.log, $out/b.log)"
FRESH_OUT=$out/a sh tools/fresh-debian.sh \
  "sh $me --in-root build builder 1000 /build/mokero-$version 3 UTC C.UTF-8 0022 - lintian" >"$out/a.log" 2>&1 &
a=$!
FRESH_OUT=$out/b sh tools/fresh-debian.sh \
  "sh $me --in-root build other 2345 /var/tmp/a/much/longer/path/mokero-$version 1 GMT-14 C 0002 +398d disorder" \
  >"$out/b.log" 2>&1 &
b=$!
status_a=0 status_b=0
wait $a || status_a=$?
wait $b || status_b=$?
for run in a b; do
  echo "-- $run:"
  grep -E '^(building in|the build folder is on)' "$out/$run.log" | sed 's/^/   /' || true
  sed -n '/^dpkg-buildpackage: info: /p; /^ dpkg-genchanges/p' "$out/$run.log" | tail -n 3 | sed 's/^/   /'
done
[ $status_a -eq 0 ] && [ $status_b -eq 0 ] || { tail_of a 30; tail_of b 30; echo "$me: a build failed"; exit 1; }
deb=$(cd "$out/a" && ls mokero_*.deb)
depends=$(dpkg-deb -f "$out/a/$deb" Depends)
echo "   Depends: $depends"
for need in libsdl2-2.0-0 libsndfile1 libqt6widgets6; do
  case "$depends" in *"$need"*) ;; *) echo "$me: the package does not depend on $need"; exit 1 ;; esac
done
# The game loads its sound module at run time, so nothing links it: its
# libraries are in Depends only if dh_shlibdeps looked at it too.
grep -q 'dpkg-shlibdeps .*/usr/lib/games/mokero/libmokero-audio\.so' "$out/a.log" ||
  { echo "$me: dh_shlibdeps did not look at the sound module"; exit 1; }
echo "   dh_shlibdeps read the sound module: $(grep -o 'dpkg-shlibdeps .*' "$out/a.log" | head -n 1)"

step "2. lintian"
sed -n '/^lintian --pedantic/,$p' "$out/a.log" | grep -v '^tools/fresh-debian.sh' | sed 's/^/   /'
grep -q '^lintian: no errors, no warnings' "$out/a.log" || { echo "$me: lintian failed"; exit 1; }

step "3. the two builds' packages, byte for byte"
same=yes
for f in $(cd "$out/a" && ls -- *.deb); do
  if cmp -s "$out/a/$f" "$out/b/$f"; then
    echo "   identical: $f (sha256 $(sha256sum <"$out/a/$f" | cut -c1-16)…)"
  else
    same=no
    echo "   DIFFERENT: $f"
    command -v diffoscope >/dev/null ||
      DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends diffoscope-minimal >/dev/null
    diffoscope --text "$out/$f.diff" "$out/a/$f" "$out/b/$f" >/dev/null 2>&1 || true
    head -n 60 "$out/$f.diff" | sed 's/^/   /'
  fi
done
[ $same = yes ] || { echo "$me: the builds differ (diffoscope's reports in $out)"; exit 1; }

step "4. autopkgtest in a fresh root ($out/test.log)"
FRESH_IN=$out/a sh tools/fresh-debian.sh "sh $me --in-root test" >"$out/test.log" 2>&1 || status=$?
# The test's own lines and the summary.
awk '/: test play: \[/ {on = 1} on {print} /@@@ summary/ {getline; print; exit}' "$out/test.log" | sed 's/^/   /'
[ "${status:-0}" -eq 0 ] || { tail_of test 40; echo "$me: the autopkgtest failed"; exit 1; }
echo "$me: built, lintian-clean, reproducible, and played by its autopkgtest"
