#!/usr/bin/env bash
# Installs what building and testing need, from Debian's packages, when it
# is missing. Safe to run again: it installs nothing that is already there.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  libncurses-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libpng-dev libsixel-dev hershey-fonts-data
  libplplot-dev plplot-driver-cairo
  poppler-utils librsvg2-bin  # the tests read the charts' PDF and SVG back
  libfann-dev
  tmux
  clang libclang-rt-14-dev clang-format clang-tidy
  man-db lintian
)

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
