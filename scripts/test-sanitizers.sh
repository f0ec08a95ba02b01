#!/usr/bin/env bash
# Builds and runs the test suite under the address and undefined-behaviour
# sanitizers (preset "debug"; the first undefined behaviour ends the test
# that meets it) and under the thread sanitizer (preset "tsan").
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/jobs.sh

for preset in debug tsan; do
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
