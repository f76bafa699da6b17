#!/bin/sh
# Runs every fuzz target side by side for SECONDS, starting from the seed
# corpus kept in fuzz/corpus. What a run learns goes into BUILD/fuzz-corpus
# (kept between runs, never into the repository); a crash, a broken rule, a
# leak or a hang fails the run and leaves its input in BUILD/fuzz-out.
#   fuzz/run.sh BUILD SECONDS [more libFuzzer options, e.g. -fork=4]
set -eu
build=$(cd "$1" && pwd) seconds=$2
shift 2
src=$(cd "$(dirname "$0")" && pwd)
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
mkdir -p "$build/fuzz-out"
pids=
for t in reader engine picture mci wav; do
  mkdir -p "$build/fuzz-corpus/$t"
  dict=
  [ -f "$src/$t.dict" ] && dict=-dict=$src/$t.dict
  (cd "$build/fuzz-out" && exec "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=25 \
     -rss_limit_mb=2560 -print_final_stats=1 $dict "$@" "$build/fuzz-corpus/$t" "$src/corpus/$t" \
     >"$build/fuzz-out/$t.log" 2>&1) &
  pids="$pids $!:$t"
done
failed=0
for p in $pids; do
  t=${p#*:}
  if wait "${p%%:*}"; then
    # The last status line: executions, edges covered (cov), features (ft).
    line=$(grep -E '^#[0-9]+' "$build/fuzz-out/$t.log" | tail -n 1)
    echo "fuzz_$t: $line"
  else
    failed=1
    echo "fuzz_$t FAILED:"
    tail -n 40 "$build/fuzz-out/$t.log"
  fi
done
exit $failed
