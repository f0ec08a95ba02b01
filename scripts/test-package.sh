#!/usr/bin/env bash
# Builds the program alone and installs it into a prefix, as from source;
# then builds the Debian package from the default build and checks it as a
# user would meet it: the manual pages (English and German) render without
# a warning, lintian finds no error, the package holds the programs, their
# manual pages and the documents where Debian puts them (and the web page,
# when it was built), depends on nothing but the C library, and the
# unpacked program prints the expected report.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$PWD/build/default
source scripts/jobs.sh

fail() {
  echo "test-package: $*" >&2
  exit 1
}

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake --preset default
fi
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
installed_files=(bin/sammelbilder share/man/man1/sammelbilder.1.gz
                 bin/sammelbilder-verteilung
                 share/man/man1/sammelbilder-verteilung.1.gz
                 share/doc/sammelbilder/copyright
                 share/doc/sammelbilder/changelog.gz
                 share/man/de/man1/sammelbilder.1.gz
                 share/man/de/man1/sammelbilder-verteilung.1.gz
                 share/doc/sammelbilder/LIESMICH.txt
                 share/doc/sammelbilder/README.md
                 share/doc/sammelbilder/docs/engine.md)
unpacked=$(mktemp -d)
installed=$(mktemp -d)
trap 'rm -rf "$unpacked" "$installed"' EXIT

# The program alone, then `cmake --install`, as a user does from source:
# the compressed documents installed with it must come along.
rm -f "$build/packaging/sammelbilder.1.gz" \
      "$build/packaging/sammelbilder-verteilung.1.gz" \
      "$build/packaging/de/sammelbilder.1.gz" \
      "$build/packaging/de/sammelbilder-verteilung.1.gz" \
      "$build/packaging/changelog.gz"
cmake --build --preset default -j "$jobs" --target sammelbilder sammelbilder-verteilung
cmake --install "$build" --prefix "$installed" >/dev/null ||
  fail "cmake --install after building the program alone failed"
for file in "${installed_files[@]}"; do
  [ -f "$installed/$file" ] || fail "cmake --install left out $file"
done

# groff -ww reports every warning it has, also on devices without umlauts.
for page in sammelbilder sammelbilder-verteilung de/sammelbilder \
            de/sammelbilder-verteilung; do
  for device in utf8 ascii; do
    warnings=$(groff -man -ww -T"$device" -z "$build/packaging/$page.1" 2>&1)
    [ -z "$warnings" ] || fail "manual page $page, device $device: $warnings"
  done
done

cpack --preset debian
package=$build/sammelbilder_${version}_$(dpkg --print-architecture).deb
[ -f "$package" ] || fail "no package $package"

# Warnings and notes are shown; an error fails the check.
findings=$(lintian --fail-on error --info "$package" 2>&1) ||
  fail "lintian: $findings"
grep -v '^running with root privileges' <<<"$findings" || true

[ "$(dpkg-deb -f "$package" Version)" = "$version" ] ||
  fail "package version is not $version"
depends=$(dpkg-deb -f "$package" Depends)
[[ $depends =~ ^libc6\ \(\>=\ [0-9.]+\)$ ]] ||
  fail "the package should depend on the C library alone, not: $depends"

dpkg-deb -x "$package" "$unpacked"
for file in "${installed_files[@]}"; do
  [ -f "$unpacked/usr/$file" ] || fail "the package lacks /usr/$file"
done

# The web page, when it was built (scripts/test-web.sh, before this script
# in run-tests.sh): the package holds the whole site.
site=build/web/site
if [ -f "$site/index.html" ]; then
  (cd "$site" && find . -type f) | while read -r file; do
    cmp -s "$site/$file" "$unpacked/usr/share/sammelbilder/web/$file" ||
      fail "the package lacks the web page's $file"
  done
fi

printf 'Ergebnis:\r\nMinimale Anzahl an Packungen: 595\r\nMaximale Anzahl an Packungen: 1542\r\nDurchschnitt: 882\r\n' \
  >"$unpacked/expected"
echo | "$unpacked/usr/bin/sammelbilder" 640 5 100 >"$unpacked/actual" ||
  fail "the packaged program ended with exit code $?"
cmp "$unpacked/expected" "$unpacked/actual" ||
  fail "the packaged program printed: $(cat -A "$unpacked/actual")"
"$unpacked/usr/bin/sammelbilder-verteilung" 640 5 100 >"$unpacked/distribution" ||
  fail "the packaged sammelbilder-verteilung ended with exit code $?"
head -c "$(stat -c %s "$unpacked/expected")" "$unpacked/distribution" |
  cmp - "$unpacked/expected" ||
  fail "the packaged sammelbilder-verteilung printed another report"
echo "test-package: $package checked"
