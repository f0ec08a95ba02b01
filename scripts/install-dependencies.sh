#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks for building and testing both
# the Linux and the Windows program. Needs root (or sudo); does nothing when
# everything is there already.
set -euo pipefail

packages=(cmake g++ make libgtest-dev googletest libbenchmark-dev
          g++-mingw-w64-x86-64-posix wine64 hyperfine time
          dpkg-dev file lintian groff-base
          clang-14 libclang-rt-14-dev)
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
