#!/bin/bash
# Times sammelbilder-verteilung beside sammelbilder on the inputs of the
# scale table of docs/performance.md, on all cores, with hyperfine
# (alternating runs of the two), checks that the second program's first four lines are the main
# program's report, and prints both programs' peak memory (GNU time).
#   bench/distribution_targets.sh [BUILD_DIR] (BUILD_DIR: build/default)
set -euo pipefail

build=${1:-build/default}
main=$build/sammelbilder
distribution=$build/verteilung/sammelbilder-verteilung
inputs=("640 5 900000" "640 5 2147483647" "2 1 2147483647" "10 5 2147483647"
        "1 5 2147483647" "100000000 1 2" "1000 1000000 1000000"
        "536870909 1 1")

peak_kib() { /usr/bin/time -f %M "$@" </dev/null 2>&1 >/dev/null | tail -n 1; }

echo "$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(nproc) usable processors, load $(cut -d' ' -f1-3 /proc/loadavg)"
lines=$(mktemp)
table=$(mktemp)
trap 'rm -f "$lines" "$table"' EXIT
for input in "${inputs[@]}"; do
  # Written whole: a reader that stops early makes the last writes fail.
  # shellcheck disable=SC2086
  "$distribution" $input </dev/null >"$lines"
  # shellcheck disable=SC2086
  if ! cmp -s <("$main" $input </dev/null) <(head -n 4 "$lines"); then
    echo "$input: the report lines differ" >&2
    exit 1
  fi
  hyperfine --runs 3 --style none --export-markdown "$table" \
    "$main $input </dev/null" "$distribution $input </dev/null" >/dev/null
  grep '^| `' "$table"
  # shellcheck disable=SC2086
  echo "peak KiB: $(peak_kib "$main" $input) / $(peak_kib "$distribution" $input)"
done
