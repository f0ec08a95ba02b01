#!/usr/bin/env bash
# Builds the web page (preset web), holds its SIMD128 engine to the portable
# one under Node.js, and tests the page in headless Chromium against the
# Linux programs of the default build, which it builds first. The
# screenshots it takes land in build/web/screenshots.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-dependencies.sh web
source scripts/jobs.sh
cmake --preset default
cmake --build --preset default -j "$jobs" --target sammelbilder sammelbilder-verteilung
cmake --preset web
cmake --build --preset web -j "$jobs"

# The site must stay small enough for a phone on a slow line.
size=$(du -sb build/web/site | cut -f1)
echo "web page: $size bytes"
[ "$size" -lt 1048576 ] || { echo "the web page is over 1 MiB" >&2; exit 1; }

# The SIMD128 engine against the portable one, in WebAssembly under Node.js.
node build/web/web/engine_paths_wasm_test.js

# Debian's selenium belongs to Debian's Python.
python=python3
"$python" -c "import selenium" 2>/dev/null || python=/usr/bin/python3
"$python" web/tests/page_test.py build/web/site build/default \
  build/web/screenshots
