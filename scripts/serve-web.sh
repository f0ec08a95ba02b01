#!/usr/bin/env bash
# Serves the built web page (cmake --preset web && cmake --build --preset web)
# on this machine, isolated from other origins so that it computes with
# WebAssembly threads on every processor:
#
#   scripts/serve-web.sh [PORT]      (default 8023; then open the address shown)
set -euo pipefail
cd "$(dirname "$0")/.."
site=build/web/site
[ -f "$site/index.html" ] || { echo "no page in $site: build the preset web first" >&2; exit 1; }
exec python3 web/serve_site.py --port "${1:-8023}" "$site"
