#!/bin/sh
# tools/setup-debian.sh asks dpkg what is missing and calls apt-get only then:
# through sudo when not root, and with one clear line when there is no sudo.
# dpkg-query, id, sudo and apt-get are stand-ins that log their calls.
#   setup_debian_test.sh tools/setup-debian.sh
set -u
setup=$1
work=$(mktemp -d /tmp/mokero-setup-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin" "$work/sudo"
for tool in sh sed grep env cat; do ln -s "$(command -v $tool)" "$work/bin/$tool"; done
cat >"$work/bin/dpkg-query" <<'STUB'
#!/bin/sh
# Every package asked about is installed but those in $MISSING.
while [ $# -gt 0 ]; do
  case $1 in
    -f) shift ;;
    -*) ;;
    *) case " $MISSING " in *" $1 "*) echo "dpkg-query: no packages found matching $1" >&2 ;; *) echo "ii $1" ;; esac ;;
  esac
  shift
done
STUB
printf '#!/bin/sh\necho "$UID_IS"\n' >"$work/bin/id"
printf '#!/bin/sh\necho "apt-get $*" >>"$LOG"\n' >"$work/bin/apt-get"
printf '#!/bin/sh\necho "sudo" >>"$LOG"\nexec "$@"\n' >"$work/sudo/sudo"
chmod +x "$work/bin/"* "$work/sudo/sudo"

failed=0
# uid, sudo on the path (yes/no), missing packages, option, expected status,
# expected log (calls joined by "; "), what stderr must hold
check() {
  uid=$1 sudo=$2 missing=$3 option=$4 status=$5 log=$6 err=$7
  path=$work/bin
  [ "$sudo" = yes ] && path=$path:$work/sudo
  : >"$work/log"
  env -i PATH="$path" UID_IS="$uid" MISSING="$missing" LOG="$work/log" \
    sh "$setup" $option >"$work/out" 2>"$work/err"
  got=$?
  calls=$(sed 's/ -qq//; s/ -y//; s/ --no-install-recommends//' "$work/log" | tr '\n' ';' | sed 's/;$//; s/;/; /g')
  lines=$(wc -l <"$work/err")
  what="uid $uid, sudo $sudo, missing '$missing' $option"
  if [ "$got" -ne "$status" ] || [ "$calls" != "$log" ] || { [ -n "$err" ] && ! grep -qF -- "$err" "$work/err"; } ||
     { [ "$status" -ne 0 ] && [ "$lines" -ne 1 ]; }; then
    echo "FAIL: $what: status $got (not $status), calls '$calls' (not '$log'), stderr:"
    cat "$work/err"
    failed=1
  fi
}

check 1000 yes "" "" 0 "" ""
check 1000 no "" "" 0 "" ""
check 1000 no "xdotool" --play 0 "" ""
check 1000 yes "xvfb file" "" 0 "sudo; apt-get update; sudo; apt-get install xvfb file" "installing xvfb file"
check 0 no "file" "" 0 "apt-get update; apt-get install file" "installing file"
check 1000 no "file" "" 1 "" "needs root to install: file (sudo is not installed"
check 1000 no "" --bogus 2 "" "usage"
[ $failed -eq 0 ] && echo "passed"
exit $failed
