#!/usr/bin/env bash
# Builds the fuzz targets (preset "fuzz": clang 14, libFuzzer, address and
# undefined-behaviour sanitizers) and runs each for a given time, starting
# from its seed corpus in fuzz/corpus/<target> and growing a working corpus
# in build/fuzz/corpus/<target>. An input that fails a check or upsets a
# sanitizer is kept in build/fuzz/artifacts/ and makes the script fail.
#
#   scripts/fuzz.sh [TARGET|all] [SECONDS]     (default: all 25)
#
# TARGET is one of: integer_syntax command_line input_channel driver.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/jobs.sh

targets=(integer_syntax command_line input_channel driver)
choice=${1:-all}
seconds=${2:-25}
if [ "$choice" != all ]; then
  [[ " ${targets[*]} " == *" $choice "* ]] ||
    { echo "unknown fuzz target: $choice (one of: ${targets[*]})" >&2; exit 2; }
  targets=("$choice")
fi

cmake --preset fuzz > /dev/null
cmake --build --preset fuzz -j "$jobs" \
  --target "${targets[@]/%/_fuzzer}"

mkdir -p build/fuzz/artifacts
for target in "${targets[@]}"; do
  corpus=build/fuzz/corpus/$target
  log=build/fuzz/$target.log
  mkdir -p "$corpus"
  echo "fuzzing $target for $seconds s (log: $log)"
  if ! "build/fuzz/fuzz/${target}_fuzzer" -max_total_time="$seconds" \
      -timeout=10 -print_final_stats=1 \
      -artifact_prefix="build/fuzz/artifacts/$target-" \
      "$corpus" "fuzz/corpus/$target" > "$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "fuzz target $target failed; the input is in build/fuzz/artifacts/" >&2
    exit 1
  fi
  grep -E '^#[0-9]+[[:space:]]+DONE' "$log" || tail -n 3 "$log"
done
