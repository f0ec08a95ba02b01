#!/usr/bin/env bash
# Builds and runs every test: the Linux build with its unit and end-to-end
# tests, the web page in headless Chromium, the Debian package, then the
# Windows build under Wine, then the suite again under the sanitizers and a
# short pass of every fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-dependencies.sh all
source scripts/jobs.sh
cmake --preset default
cmake --build --preset default -j "$jobs"
ctest --preset default -j "$jobs"
bash scripts/test-web.sh
bash scripts/test-package.sh
bash scripts/test-windows.sh
bash scripts/test-sanitizers.sh
bash scripts/fuzz.sh all 20
