#!/bin/bash
# Times both programs of two builds side by side (hyperfine, alternating),
# on the tables of inputs of docs/performance.md: the one-core table pinned
# to one processor, the scale table on all cores. Checks that both builds print the
# same report for every input first (the first four lines, which both
# programs share, so that a build before a change of the second program's
# other lines still compares). For a change that must not make any input
# slower, e.g. a restructuring:
#   bench/compare_builds.sh OLD_BUILD_DIR NEW_BUILD_DIR [CPU]  (CPU: 2)
set -euo pipefail

old=$1
new=$2
cpu=${3:-2}
one_core=("640 5 100000" "640 5 1000000" "10 5 10000000" "2 1 100000000"
          "1 5 100000000" "100000 5 20" "1000000 5 1" "5000000 1 3")
all_cores=("640 5 900000" "640 5 2147483647" "2 1 2147483647"
           "10 5 2147483647" "1 5 2147483647" "100000000 1 2"
           "1000 1000000 1000000" "1000 15001 3000000" "536870909 1 1")
programs=(sammelbilder verteilung/sammelbilder-verteilung)

echo "$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(nproc) usable processors, load $(cut -d' ' -f1-3 /proc/loadavg)"
table=$(mktemp)
trap 'rm -f "$table"' EXIT
compare() {  # PIN INPUT
  local pin=$1 input=$2
  for program in "${programs[@]}"; do
    # shellcheck disable=SC2086
    if ! cmp -s <($pin "$old/$program" $input </dev/null | head -n 4) \
                <($pin "$new/$program" $input </dev/null | head -n 4); then
      echo "$program $input: the builds' outputs differ" >&2
      exit 1
    fi
    hyperfine --runs 5 --warmup 1 --style none --export-markdown "$table" \
      -n "old $program $input" "$pin $old/$program $input </dev/null" \
      -n "new $program $input" "$pin $new/$program $input </dev/null" \
      >/dev/null
    grep '^| `' "$table"
  done
}
echo "one core (taskset -c $cpu):"
for input in "${one_core[@]}"; do compare "taskset -c $cpu" "$input"; done
echo "all cores:"
for input in "${all_cores[@]}"; do compare "" "$input"; done
