#!/bin/bash
# Times sammelbilder-verteilung with each option of the collection model
# beside the same input without options, on all cores, and prints the
# ratio: the model's runs take a plain walk on every core through the chain
# of runs (by draws for packs without doubles), the plain ones the vector
# engines.
#   bench/model_options.sh [BUILD_DIR] [REPEATS] (build/default, 3)
set -euo pipefail

build=${1:-build/default}
repeats=${2:-3}
distribution=$build/verteilung/sammelbilder-verteilung
inputs=("640 5 1000000" "640 5 2147483647")
options=("" "--ohne-doppelte" "--nachkauf 50" "--sammler 2" "--sammler 4"
         "--vorhanden 100" "--startwert 12345" "--preis 0,90 --packungen 1000"
         "--ohne-doppelte --nachkauf 50 --sammler 2")

# The best of `repeats` wall times in seconds.
best_seconds() {
  local best=""
  for ((i = 0; i < repeats; ++i)); do
    local start end took
    start=$(date +%s.%N)
    "$@" </dev/null >/dev/null
    end=$(date +%s.%N)
    took=$(echo "$end - $start" | bc -l)
    if [[ -z $best ]] || (($(echo "$took < $best" | bc -l))); then best=$took; fi
  done
  printf '%.3f' "$best"
}

echo "$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(nproc) usable processors, load $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-20s %-45s %9s %9s\n' input options seconds ratio
for input in "${inputs[@]}"; do
  base=""
  for option in "${options[@]}"; do
    # shellcheck disable=SC2086
    seconds=$(best_seconds "$distribution" --ohne-histogramm $option $input)
    [[ -z $base ]] && base=$seconds
    printf '%-20s %-45s %9s %8.2fx\n' "$input" "${option:-(none)}" "$seconds" \
      "$(echo "$seconds / $base" | bc -l)"
  done
done
