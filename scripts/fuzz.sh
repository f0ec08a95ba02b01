#!/usr/bin/env bash
# Builds the fuzz targets (preset "fuzz": clang 14, libFuzzer, address and
# undefined-behaviour sanitizers) and runs them all at once for a given
# time, the usable processors shared among them: each target runs an equal
# share of them (at least one) as workers on one corpus. Each target starts
# from its seed corpus in fuzz/corpus/<target> and grows a working corpus
# in build/fuzz/corpus/<target>. An input that fails a check or upsets a
# sanitizer is kept in build/fuzz/artifacts/ and makes the script fail.
#
#   scripts/fuzz.sh [TARGETS|all] [SECONDS] [LIBFUZZER OPTION...]
#
# TARGETS is one of integer_syntax command_line input_channel driver, or
# several joined by commas (default: all; SECONDS: 25). Further options go
# to every worker, for example -runs=25000000 to stop each worker after that
# many executions, or -max_len=64.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/jobs.sh

all_targets=(integer_syntax command_line input_channel driver)
choice=${1:-all}
seconds=${2:-25}
fuzzer_options=("${@:3}")
if [ "$choice" = all ]; then
  targets=("${all_targets[@]}")
else
  IFS=, read -ra targets <<<"$choice"
  for target in "${targets[@]}"; do
    [[ " ${all_targets[*]} " == *" $target "* ]] ||
      { echo "unknown fuzz target: $target (one of: ${all_targets[*]})" >&2; exit 2; }
  done
fi

cmake --preset fuzz > /dev/null
cmake --build --preset fuzz -j "$jobs" --target "${targets[@]/%/_fuzzer}"

workers=$((jobs / ${#targets[@]}))
[ "$workers" -ge 1 ] || workers=1

# Independent workers per target on one corpus: each writes what it finds
# to it and reads in what the others found. (libFuzzer's fork mode made a
# fifth fewer executions side by side: its jobs start over every few
# seconds.)
mkdir -p build/fuzz/artifacts
pids=()
for target in "${targets[@]}"; do
  corpus=build/fuzz/corpus/$target
  mkdir -p "$corpus"
  rm -f build/fuzz/"$target".*.log
  echo "fuzzing $target for $seconds s with $workers worker(s)" \
       "(logs: build/fuzz/$target.N.log)"
  for worker in $(seq 1 "$workers"); do
    "build/fuzz/fuzz/${target}_fuzzer" -max_total_time="$seconds" \
        -timeout=10 -print_final_stats=1 \
        -artifact_prefix="build/fuzz/artifacts/$target-" \
        "${fuzzer_options[@]}" \
        "$corpus" "fuzz/corpus/$target" > "build/fuzz/$target.$worker.log" 2>&1 &
    pids+=("$target:$worker:$!")
  done
done

failed=0
for entry in "${pids[@]}"; do
  IFS=: read -r target worker pid <<<"$entry"
  log=build/fuzz/$target.$worker.log
  if ! wait "$pid"; then
    tail -n 40 "$log" >&2
    echo "fuzz target $target (worker $worker) failed; the input is in" \
         "build/fuzz/artifacts/" >&2
    failed=1
  fi
done

# Executions and the time they took, added up over each target's workers,
# and the coverage of its corpus at the end.
for target in "${targets[@]}"; do
  cat build/fuzz/"$target".*.log | awk -v target="$target" '
    /^stat::number_of_executed_units:/ { runs += $2 }
    /^#[0-9]+[[:space:]]+DONE/ { for (i = 1; i <= NF; ++i) if ($i == "cov:") cov = $(i + 1) }
    /^Done [0-9]+ runs in/ { seconds += $5 }
    END { printf "%s: %d executions in %d worker-seconds, coverage %s\n",
                 target, runs, seconds, cov }'
done
exit "$failed"
