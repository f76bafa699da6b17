#!/bin/sh
# Runs COMMAND in a copy of this checkout inside a fresh Debian 12 system, as
# on a new user's machine with nothing installed but the base system, so that
# an install step the README's commands forget fails here and not for them.
#   tools/fresh-debian.sh 'tools/test.sh'
# Needs root (debootstrap, chroot, mounts). The copy holds the checkout's
# files as they are, committed or not (build folders and ignored files left
# out); COMMAND runs in it, as root, with CI=true.
# FRESH_BASE=DIR keeps the pristine system in DIR and copies it for each run,
# instead of making it anew (about a minute); KEEP_ROOT=1 keeps the run's root.
# FRESH_IN=DIR is copied to /srv/in before COMMAND runs, and FRESH_OUT=DIR
# receives what COMMAND leaves in /srv/out.
set -eu
me=tools/fresh-debian.sh
[ $# -eq 1 ] || { echo "usage: $me 'COMMAND'" >&2; exit 2; }
[ "$(id -u)" -eq 0 ] || { echo "$me: needs root (debootstrap, chroot and mounts)" >&2; exit 1; }
cd "$(dirname "$0")/.."
{ command -v git >/dev/null && git rev-parse --git-dir >/dev/null 2>&1; } ||
  { echo "$me: needs a git checkout" >&2; exit 1; }

export DEBIAN_FRONTEND=noninteractive
if ! command -v debootstrap >/dev/null; then
  apt-get update -qq && apt-get install -y -qq --no-install-recommends debootstrap >/dev/null
fi
mirror=$(awk '/^URIs:/ && !/security/ {print $2; exit}' /etc/apt/sources.list.d/*.sources 2>/dev/null || true)
[ -n "$mirror" ] || mirror=$(awk '/^deb / && !/security/ {print $2; exit}' /etc/apt/sources.list 2>/dev/null || true)
[ -n "$mirror" ] || mirror=http://deb.debian.org/debian

root=$(mktemp -d "${TMPDIR:-/tmp}/mokero-fresh-XXXXXX")
mounted=
cleanup() {
  rm -f "$root.log"
  for m in $mounted; do umount "$root/$m" 2>/dev/null || umount -l "$root/$m" || true; done
  if grep -q " $root/" /proc/mounts; then
    echo "$me: mounts remain under $root; it is not removed" >&2
  elif [ -n "${KEEP_ROOT:-}" ]; then
    echo "$me: the root is kept at $root" >&2
  else
    rm -rf --one-file-system "$root"
  fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

if [ -n "${FRESH_BASE:-}" ] && [ -f "$FRESH_BASE/.complete" ]; then
  cp -a "$FRESH_BASE/." "$root/"
  rm -f "$root/.complete"
else
  echo "$me: making a fresh Debian 12 system from $mirror" >&2
  debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.log" 2>&1 ||
    { echo "$me: debootstrap failed:" >&2; tail -20 "$root.log" >&2; rm -f "$root.log"; exit 1; }
  rm -f "$root.log"
  if [ -n "${FRESH_BASE:-}" ]; then
    rm -rf "$FRESH_BASE" && mkdir -p "$FRESH_BASE" && cp -a "$root/." "$FRESH_BASE/" && touch "$FRESH_BASE/.complete"
  fi
fi

chmod 755 "$root"  # a system's root: apt's own user must reach its lists
mkdir -p "$root/srv/mokero"
git ls-files -z --cached --others --exclude-standard |
  tar --null --ignore-failed-read -T - -cf - | tar -x -C "$root/srv/mokero"
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
mkdir -p "$root/srv/in" "$root/srv/out"
[ -z "${FRESH_IN:-}" ] || cp -a "$FRESH_IN/." "$root/srv/in/"

mount -t proc proc "$root/proc" && mounted="proc $mounted"
mount --bind /sys "$root/sys" && mounted="sys $mounted"
mount --bind /dev "$root/dev" && mounted="dev $mounted"
mount --bind /dev/pts "$root/dev/pts" && mounted="dev/pts $mounted"
mount -t tmpfs shm "$root/dev/shm" && mounted="dev/shm $mounted"

set +e
chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 CI=true \
  PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  /bin/sh -c "cd /srv/mokero && $1"
status=$?
[ -z "${FRESH_OUT:-}" ] || { mkdir -p "$FRESH_OUT" && cp -a "$root/srv/out/." "$FRESH_OUT/"; }
echo "$me: exit $status" >&2
exit $status
