#!/usr/bin/env bash
# Installs the default build into a temporary prefix and builds the Debian
# package and unpacks it into a temporary root; checks that each gives a
# working algarismos with its manual page and sample files.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/default
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

check() {  # check ROOT-PREFIX: the installed program, its samples and its manual page
  local prefix=$1 bin=$1/bin/algarismos data=$1/share/algarismos
  "$bin" --version | grep -q '^algarismos '
  "$bin" --help | grep -q 'usage:'
  (cd "$tmp" && "$bin" eval --net "$data/DIGITOS.RED" --patterns "$data/DIGITOS.pad") > "$tmp/eval.txt"
  [ "$(wc -l < "$tmp/eval.txt")" -ge 10 ]
  local page=$prefix/share/man/man1/algarismos.1.gz
  [ -s "$page" ]
  # groff's warnings go to stderr: any of them fails the check.
  local warnings
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || { echo "$warnings" >&2; return 1; }
  lexgrog "$page" | grep -q 'algarismos - '
  # The documents, and every relative link in them leads to an installed file.
  local doc=$prefix/share/doc/algarismos md target
  [ -s "$doc/README.md" ]
  [ -s "$doc/docs/file-formats.md" ]
  for md in "$doc"/README.md "$doc"/docs/*.md; do
    for target in $(grep -oE '\]\([^)]*\)' "$md" | sed 's/^](//; s/)$//; s/#.*//' | grep -v -e '^$' -e '://'); do
      [ -e "$(dirname "$md")/$target" ] || { echo "package-check: $md links to $target, not installed" >&2; return 1; }
    done
  done
}

cmake --install "$build" --prefix "$tmp/prefix" >/dev/null
check "$tmp/prefix"
echo "package-check: cmake --install gives a working program"

(cd "$build" && cpack -G DEB -B "$tmp/deb" >/dev/null)
deb=$(ls "$tmp"/deb/algarismos_*.deb)
dpkg-deb -f "$deb" Depends | grep -q 'hershey-fonts-data'
# The README names every package of the Depends line.
for dep in $(dpkg-deb -f "$deb" Depends | sed 's/([^)]*)//g; s/,/ /g'); do
  grep -qF "\`$dep\`" README.md || { echo "package-check: README.md does not name the dependency $dep" >&2; exit 1; }
done
dpkg-deb -x "$deb" "$tmp/root"
check "$tmp/root/usr"
echo "package-check: the Debian package $(basename "$deb") gives a working program"
