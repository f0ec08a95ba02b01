#!/usr/bin/env bash
# Builds sammelbilder.exe with mingw-w64 and runs its tests under Wine: the
# Windows test binaries through CTest, then the end-to-end tests (a Linux
# binary of the default build) against the .exe. Uses a Wine prefix of its
# own under build/windows and stops its Wine server at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build/windows
source scripts/jobs.sh

wine=$(command -v /usr/lib/wine/wine64 wine64 wine | head -n 1)
wineserver=$(command -v /usr/lib/wine/wineserver wineserver | head -n 1)

export WINEPREFIX=$build/wineprefix
export WINEDEBUG=-all
# No downloads of Wine's .NET and HTML engines when the prefix is made.
export WINEDLLOVERRIDES="mscoree,mshtml="
# Wine takes its code pages from the locale: German gives the ANSI code
# page 1252 and the OEM code page 850. A machine without the German locale
# gets a private copy of it.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  if [ ! -d "$build/locale/de_DE.UTF-8" ] && command -v localedef >/dev/null; then
    mkdir -p "$build/locale"
    localedef -i de_DE -f UTF-8 "$build/locale/de_DE.UTF-8" || true
  fi
  export LOCPATH=$build/locale
fi
unset LC_ALL LC_CTYPE LANGUAGE
export LANG=de_DE.UTF-8

# One persistent server for every Wine process of this run, detached from
# our standard handles: a server that inherits CTest's pipes keeps CTest
# waiting for their end.
# A server left running by an interrupted run is used as it is.
mkdir -p "$WINEPREFIX"
"$wineserver" -p </dev/null >/dev/null 2>&1 || true
trap '"$wineserver" -k </dev/null >/dev/null 2>&1 || true' EXIT
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  "$wine" wineboot -i </dev/null >/dev/null 2>&1
fi
# An unhandled exception must not start Wine's debugger: with "false" as
# the debugger the filter lets the program write its own report.
"$wine" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' \
  /v Debugger /d false /f </dev/null >/dev/null 2>&1

cmake --preset windows
cmake --build --preset windows -j "$jobs"
# build/windows/sammelbilder-Windows.zip: the program as it is handed out.
cpack --preset windows
ctest --preset windows -j "$jobs" </dev/null

# The zip as it is handed out: the program with its guide, a version
# resource that names the project's version, and a program that runs.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
unzipped=$build/unzipped
rm -rf "$unzipped" && mkdir -p "$unzipped"
(cd "$unzipped" && cmake -E tar xf "$build/sammelbilder-Windows.zip")
handed_out=$unzipped/sammelbilder-Windows
[ -f "$handed_out/LIESMICH.txt" ] || { echo "zip: no LIESMICH.txt" >&2; exit 1; }
[ -f "$handed_out/sammelbilder-verteilung.exe" ] ||
  { echo "zip: no sammelbilder-verteilung.exe" >&2; exit 1; }
# Resource type 0x10 is the version resource.
headers=$(x86_64-w64-mingw32-objdump -p "$handed_out/sammelbilder.exe")
grep -Eq '^[0-9a-f]+   Entry: ID: 0x000010,' <<<"$headers" ||
  { echo "sammelbilder.exe: no version resource" >&2; exit 1; }
resources=$(x86_64-w64-mingw32-windres -J coff -i "$handed_out/sammelbilder.exe" -O rc)
grep -Fq "VALUE \"FileVersion\", \"$version\"" <<<"$resources" ||
  { echo "sammelbilder.exe: the version resource does not name $version" >&2; exit 1; }
printf 'Ergebnis:\r\nMinimale Anzahl an Packungen: 595\r\nMaximale Anzahl an Packungen: 1542\r\nDurchschnitt: 882\r\n' \
  >"$unzipped/expected"
printf '\r\n' | "$wine" "$handed_out/sammelbilder.exe" 640 5 100 >"$unzipped/actual"
cmp "$unzipped/expected" "$unzipped/actual"
# sammelbilder-verteilung.exe: the same report first, its CSV table and its
# picture as their readers see them.
# (Written whole to a file: a reader that stops early would make the
# program's last writes fail, as they should.)
"$wine" "$handed_out/sammelbilder-verteilung.exe" 640 5 100 </dev/null \
  >"$unzipped/distribution"
head -c "$(stat -c %s "$unzipped/expected")" "$unzipped/distribution" |
  cmp - "$unzipped/expected"
python3 "$root/tests/verteilung_files_test.py" --launcher "$wine" --windows \
  --rsvg-convert "$(command -v rsvg-convert)" "$handed_out/sammelbilder-verteilung.exe"

# The end-to-end tests drive the .exe from Linux, as they drive the Linux
# program.
if [ ! -f "$root/build/default/CMakeCache.txt" ]; then
  cmake --preset default
fi
cmake --build --preset default -j "$jobs" --target end_to_end_tests
# Wine's errors in laying out a new process's memory are shown: under load
# its loader now and then fails to start a program, and the runner tells
# that from a fault of the program by them (and starts it once more).
WINEDEBUG=-all,err+virtual \
SAMMELBILDER_PROGRAM=$build/sammelbilder.exe \
SAMMELBILDER_VERTEILUNG_PROGRAM=$build/verteilung/sammelbilder-verteilung.exe \
SAMMELBILDER_LAUNCHER=$wine \
SAMMELBILDER_TARGET=windows \
  "$root/build/default/tests/end_to_end_tests" </dev/null
# The reports and the threads again on each path the program can be told to
# take.
for path in portable avx2 avx512; do
  WINEDEBUG=-all,err+virtual \
  SAMMELBILDER_ENGINE=$path \
  SAMMELBILDER_PROGRAM=$build/sammelbilder.exe \
SAMMELBILDER_VERTEILUNG_PROGRAM=$build/verteilung/sammelbilder-verteilung.exe \
  SAMMELBILDER_LAUNCHER=$wine \
  SAMMELBILDER_TARGET=windows \
    "$root/build/default/tests/end_to_end_tests" \
    --gtest_filter='*CommandLineCaseTest.*:ThreadsEndToEndTest.*' </dev/null
done
