#!/usr/bin/env bash
# Builds the libFuzzer targets (preset "fuzz": clang, AddressSanitizer, UndefinedBehaviorSanitizer)
# and runs each one for a short while from its committed seed corpus. Any finding fails the
# run; the input that found it is kept in build/fuzz/run/<target>/.
# FUZZ_SECONDS sets the time per target (default 10).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-10}
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"

run=build/fuzz/run
rm -rf "$run"
status=0
for seeds in fuzz/corpus/*/; do
  name=$(basename "$seeds")
  target=build/fuzz/bin/fuzz_$name
  work=$run/fuzz_$name
  mkdir -p "$work/corpus"
  # New inputs go to the scratch corpus (the first folder); the committed seeds stay as they are.
  if "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
       -artifact_prefix="$work/" "$work/corpus" "$seeds" >"$work/log" 2>&1; then
    echo "fuzz: $name: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$work/log" | grep -o '[0-9]*$') runs, no finding"
  else
    echo "fuzz: $name: FINDING (log and input in $work)"
    tail -n 40 "$work/log"
    status=1
  fi
done
exit $status
