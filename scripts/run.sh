#!/usr/bin/env bash
# Builds algarismos and starts it in work/, a folder that holds a copy of
# the bundled sample files. Files you make there are kept between runs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default
mkdir -p work
for f in samples/*; do
  [ -e "$f" ] || continue
  [ -e "work/$(basename "$f")" ] || cp "$f" work/
done
cd work
exec ../build/default/app/algarismos "$@"
