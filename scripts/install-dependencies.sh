#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks. Needs root (or sudo); does
# nothing when everything is there already.
#
#   scripts/install-dependencies.sh [build|windows|web|all]     (default: build)
#
#   build    what the default build compiles and links: the program, its
#            tests and its benchmarks
#   windows  that, and what the Windows program is cross-built and tested
#            with (mingw-w64, the GoogleTest sources, Wine, and the locale
#            data that the German locale is made from)
#   web      what the web page is built and tested with (emscripten,
#            Chromium, its WebDriver and Python's selenium)
#   all      everything scripts/run-tests.sh needs: that, and the Debian
#            packaging tools, clang 14 with its sanitizer and fuzzer
#            runtimes, the timing tools of the benchmarks, and the web
#            page's tools
set -euo pipefail

build=(cmake g++ make libgtest-dev libbenchmark-dev librsvg2-bin python3)
windows=(googletest g++-mingw-w64-x86-64-posix wine64 locales)
web=(emscripten chromium chromium-driver python3-selenium)
rest=(dpkg-dev file lintian groff-base clang-14 libclang-rt-14-dev
      hyperfine time)

case ${1:-build} in
  build) packages=("${build[@]}") ;;
  windows) packages=("${build[@]}" "${windows[@]}") ;;
  web) packages=("${build[@]}" "${web[@]}") ;;
  all) packages=("${build[@]}" "${windows[@]}" "${web[@]}" "${rest[@]}") ;;
  *) echo "usage: $0 [build|windows|web|all]" >&2; exit 2 ;;
esac

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed" ||
    missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

run_as_root=()
[ "$(id -u)" -eq 0 ] || run_as_root=(sudo)
"${run_as_root[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${run_as_root[@]}" \
  apt-get install -y --no-install-recommends "${missing[@]}"
