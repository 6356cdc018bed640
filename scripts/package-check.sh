#!/usr/bin/env bash
# Installs the default build into a temporary prefix and builds the Debian
# package and unpacks it into a temporary root; checks that each gives a
# working algarismos with its manual page, sample files, completion and
# documentation, and that lintian finds nothing wrong with the package.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/default
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

fail() { echo "package-check: $*" >&2; exit 1; }

manual_page() {  # manual_page PAGE VERSION: an installed manual page, read by man
  local page=$1 version=$2
  [ -s "$page" ] || fail "no manual page $page"
  # groff's warnings go to stderr: any of them fails the check.
  local warnings
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || { echo "$warnings" >&2; fail "groff warns about $page"; }
  lexgrog "$page" | grep -q 'algarismos - ' || fail "lexgrog finds no name line in $page"
  # No word broken at a line end: the screens' words and the options read
  # as they are typed.
  ! MANWIDTH=80 man -l "$page" 2>/dev/null | grep -nE '[[:alpha:]]‐$' || fail "$page breaks the words above"
  # The version in the page's footer is the program's.
  MANWIDTH=80 man -l "$page" 2>/dev/null | tail -n 1 | grep -q "algarismos $version " ||
    fail "$page does not carry the version $version"
}

check() {  # check ROOT-PREFIX: the installed program, its samples and its manual page
  local prefix=$1 bin=$1/bin/algarismos data=$1/share/algarismos doc=$1/share/doc/algarismos
  local version
  version=$("$bin" --version | sed -n 's/^algarismos \([0-9][0-9.]*\)$/\1/p')
  [ -n "$version" ] || fail "$bin --version does not say a version"
  "$bin" --help > "$tmp/help.txt"
  grep -q 'algarismos samples' "$tmp/help.txt" || fail "--help does not point to algarismos samples"
  (cd "$tmp" && "$bin" eval --net "$data/DIGITOS.RED" --patterns "$data/DIGITOS.pad") > "$tmp/eval.txt"
  [ "$(wc -l < "$tmp/eval.txt")" -ge 10 ]

  # The first run after installing: the samples copied into an empty folder.
  local first=$tmp/first
  rm -rf "$first" && mkdir "$first"
  (cd "$first" && "$bin" samples) > "$tmp/samples.txt"
  local sample
  for sample in DIGITOS.pad DIGITOS.RED ANA.pad RUI.pad; do
    cmp -s "$first/$sample" "$data/$sample" || fail "algarismos samples did not copy the bundled $sample"
  done

  # The messages' catalogues, found by the installed program from its
  # own place, whatever locales the machine has.
  local language
  for language in $(grep -v '^#' po/LINGUAS); do
    [ -s "$prefix/share/locale/$language/LC_MESSAGES/algarismos.mo" ] || fail "no $language catalogue in $prefix"
  done
  local said
  said=$(LC_ALL=C "$bin" train --sed 1 --lang pt 2>&1 || true)
  [[ $said == *"opção desconhecida"* ]] || fail "$bin --lang pt does not speak Portuguese"

  local page=$prefix/share/man/man1/algarismos.1.gz
  manual_page "$page" "$version"
  # The Portuguese one as a pt_BR locale shows it, as any UTF-8 locale
  # does (its letters accented), and as the C locale does (plain).
  local locale
  for locale in pt_BR.UTF-8 C.UTF-8 C; do
    LC_ALL=$locale manual_page "$prefix/share/man/pt_BR/man1/algarismos.1.gz" "$version"
  done
  LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$prefix/share/man/pt_BR/man1/algarismos.1.gz" 2>/dev/null |
    grep -q '^ESTADO DE SAÍDA' || fail "the Portuguese manual page does not read as UTF-8"
  # The manual's examples run as written in a fresh folder, but for the
  # interactive program itself.
  zcat "$page" | awk '/^\.EX/ { on = 1; next } /^\.EE/ { on = 0 } on' |
    sed 's/\\-/-/g; s/\\e$/\\/' | grep -vx 'algarismos' > "$tmp/examples.sh"
  [ -s "$tmp/examples.sh" ] || fail "the manual page has no examples"
  rm -rf "$tmp/examples" && mkdir "$tmp/examples"
  (cd "$tmp/examples" && PATH=$prefix/bin:$PATH bash -e "$tmp/examples.sh") > "$tmp/examples.txt" 2>&1 ||
    { cat "$tmp/examples.txt" >&2; fail "an example of the manual page failed"; }

  local completion=$prefix/share/bash-completion/completions/algarismos
  [ -s "$completion" ] && bash -n "$completion" || fail "no bash completion in $completion"

  # The documentation: the README with every picture and page it links
  # to, the copyright file and the changelog.
  [ -s "$doc/README.md" ] && [ -s "$doc/docs/file-formats.md" ] && [ -s "$doc/copyright" ] &&
    [ -s "$doc/changelog.gz" ] || fail "documentation missing in $doc"
  local link
  for link in $(grep -oE '\]\([^)#]+' "$doc/README.md" | cut -c3- | grep -v '://'); do
    [ -s "$doc/$link" ] || fail "the installed README links to $link, which is not installed"
  done
  # And the pages of docs/ link among themselves.
  local md
  for md in "$doc"/docs/*.md; do
    for link in $(grep -oE '\]\([^)#]+' "$md" | cut -c3- | grep -v '://'); do
      [ -s "$doc/docs/$link" ] || fail "the installed $(basename "$md") links to $link, which is not installed"
    done
  done
}

cmake --install "$build" --prefix "$tmp/prefix" >/dev/null
check "$tmp/prefix"
echo "package-check: cmake --install gives a working program"

(cd "$build" && cpack -G DEB -B "$tmp/deb" >/dev/null)
deb=$(ls "$tmp"/deb/algarismos_*.deb)
version=$(dpkg-deb -f "$deb" Version)
dpkg-deb -f "$deb" Depends | grep -q 'hershey-fonts-data'
# The README names every package of the Depends line.
for dep in $(dpkg-deb -f "$deb" Depends | sed 's/([^)]*)//g; s/,/ /g'); do
  grep -qF "\`$dep\`" README.md || fail "README.md does not name the dependency $dep"
done
# The completion needs bash-completion to be loaded: recommended, and said.
dpkg-deb -f "$deb" Recommends | grep -qw 'bash-completion' || fail "the package does not recommend bash-completion"
grep -qF '`bash-completion`' README.md || fail "README.md does not say the completion needs bash-completion"
dpkg-deb -f "$deb" Maintainer | grep -qv '@localhost' || fail "the maintainer's address is on localhost"
# The description as apt shows it: a summary, then lines of one leading
# space and text (no ' ;' left from a list), each under 80 characters.
apt show "$deb" 2>/dev/null | sed -n '/^Description:/,/^$/p' | sed '1d; /^$/d' > "$tmp/description.txt"
[ -s "$tmp/description.txt" ] || fail "the package has no long description"
! grep -nvE '^ [^ ;]' "$tmp/description.txt" || fail "the description's lines above are not as apt shows them"
awk 'length > 79 { print; bad = 1 } END { exit bad }' "$tmp/description.txt" ||
  fail "the description's lines above are 80 characters or longer"
dpkg-deb -x "$deb" "$tmp/root"
check "$tmp/root/usr"
zcat "$tmp/root/usr/share/doc/algarismos/changelog.gz" | head -n 1 | grep -qF "algarismos ($version)" ||
  fail "the changelog's latest entry is not version $version"
# lintian, everything it finds shown; an error or a warning fails.
lintian --fail-on error,warning --info "$deb" 2> >(grep -v 'running with root privileges' >&2) ||
  fail "lintian found errors or warnings in $(basename "$deb")"
echo "package-check: the Debian package $(basename "$deb") gives a working program, lintian finds nothing"
