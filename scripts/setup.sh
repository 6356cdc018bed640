#!/usr/bin/env bash
# Installs what is missing from Debian's packages. Safe to run again: it
# installs nothing that is already there.
#   scripts/setup.sh run   what building and running the program needs
#                          (scripts/run.sh)
#   scripts/setup.sh       that and what the tests, the lint and the
#                          package check need (scripts/test.sh, CI),
#                          and the real digits of the tests
#   scripts/setup.sh pictures
#                          what remaking the workbench's pictures in docs/
#                          needs (scripts/workbench-pictures.sh)
set -euo pipefail

run_packages=(
  g++ cmake ninja-build pkg-config
  libncurses-dev
  libpng-dev zlib1g-dev libsixel-dev hershey-fonts-data
  libplplot-dev plplot-driver-cairo  # the charts the commands write
  gettext  # msgfmt builds the catalogues of the messages' translations
)
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  poppler-utils librsvg2-bin  # the tests read the charts' PDF and SVG back
  libfann-dev
  tmux
  clang libclang-rt-14-dev clang-format clang-tidy
  man-db lintian
  e2fsprogs mount  # a small ext2 image (no fallocate) mounted by the save tests
  locales  # the tests run the program in a Portuguese locale (pt_BR.UTF-8)
)
picture_packages=(
  xvfb xterm xdotool x11-apps x11-utils netpbm fonts-dejavu-core
)

case "${1:-all}" in
  run) packages=("${run_packages[@]}") ;;
  all) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  pictures) packages=("${picture_packages[@]}") ;;
  *)
    echo "usage: scripts/setup.sh [run | pictures]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}" >&2
  if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# The Portuguese locale the tests run the program in, generated once.
if [ "${1:-all}" = all ] && ! locale -a 2>/dev/null | grep -qix 'pt_BR\.utf-\?8'; then
  echo "setup: generating the locale pt_BR.UTF-8" >&2
  if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
  "${sudo[@]}" localedef -i pt_BR -c -f UTF-8 -A /usr/share/locale/locale.alias pt_BR.UTF-8
fi

# The tests' real handwriting: the UCI optical digits' test part (1797
# digits, 8x8) that Debian ships inside python3-sklearn, taken out of the
# package without installing it, into the build tree (never committed).
uci_digits="$(cd "$(dirname "$0")/.." && pwd)/build/datasets/uci-digits.csv.gz"
if [ "${1:-all}" = all ] && [ ! -s "$uci_digits" ]; then
  echo "setup: extracting $uci_digits from python3-sklearn" >&2
  unpack=$(mktemp -d)
  trap 'rm -rf "$unpack"' EXIT
  chmod 755 "$unpack"  # apt's download user writes into it
  (cd "$unpack" && apt-get download -qq python3-sklearn >/dev/null 2>&1 || {
    if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
    "${sudo[@]}" apt-get update -qq && apt-get download -qq python3-sklearn >/dev/null
  })
  dpkg-deb -x "$unpack"/python3-sklearn_*.deb "$unpack/root"
  mkdir -p "$(dirname "$uci_digits")"
  cp "$unpack/root/usr/lib/python3/dist-packages/sklearn/datasets/data/digits.csv.gz" "$uci_digits"
fi
