#!/usr/bin/env bash
# Writes the programs' outputs into the documents: every example between
# markers in the README, docs/, the manual pages and LIESMICH.txt, and the
# pictures they show (scripts/document_examples.py says how they are
# marked). Run it after a change of what the programs print; the test
# `document_examples` fails until it has been run.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/jobs.sh
build=build/default

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake --preset default
fi
cmake --build --preset default -j "$jobs" --target sammelbilder sammelbilder-verteilung
python3 scripts/document_examples.py --write \
  --sammelbilder "$build/sammelbilder" \
  --verteilung "$build/verteilung/sammelbilder-verteilung" "$@"
