#!/bin/bash
# Times the inputs that the coverage sweep settles, on all cores and on one
# (taskset -c 2), with hyperfine, and checks that both give the same report.
# Given a second program (for example a build from before the sweep), also
# times the two side by side, on all cores and on one, where that one can
# finish in seconds, and checks that their reports are the same.
#   bench/coverage_targets.sh [PROGRAM [BASELINE]] (PROGRAM:
#   build/default/sammelbilder)
set -euo pipefail

program=${1:-build/default/sammelbilder}
baseline=${2:-}
targets=("1000 2147483647 2147483647" "1000 999999 2147483647"
         "1000 15000 2147483647" "65536 3000001 2147483647"
         "1000 13001 2147483647" "1000 10001 2147483647"
         "1000 8001 2147483647")
within_reach=("1000 999999 3000000" "1000 15001 3000000"
              "65536 3000001 20000" "1000 1000000 1000000")

# Stops unless both commands print the same report.
same_report() {
  if ! cmp -s <($1 </dev/null) <($2 </dev/null); then
    echo "different reports: $1 / $2" >&2
    exit 1
  fi
}

echo "cores usable: $(nproc), load: $(cut -d' ' -f1-3 /proc/loadavg)"
for input in "${targets[@]}"; do
  same_report "$program $input" "taskset -c 2 $program $input"
  hyperfine --runs 3 "$program $input </dev/null" \
    "taskset -c 2 $program $input </dev/null"
done
[ -n "$baseline" ] || exit 0
for input in "${within_reach[@]}"; do
  same_report "$baseline $input" "$program $input"
  hyperfine --runs 3 "$baseline $input </dev/null" "$program $input </dev/null" \
    "taskset -c 2 $baseline $input </dev/null" \
    "taskset -c 2 $program $input </dev/null"
done
