#!/usr/bin/env bash
# Builds algarismos and starts it in work/, a folder that holds a copy of
# the bundled sample files. Files you make there are kept between runs.
set -euo pipefail
cd "$(dirname "$0")/.."
# The program is a full-screen one: say so before spending minutes on a
# build that could not be used.
if ! [ -t 0 ] || ! [ -t 1 ]; then
  echo "scripts/run.sh: algarismos needs a terminal on standard input and output; run it from one" >&2
  exit 1
fi
# Only what the program needs: its own build without the tests.
scripts/setup.sh run
cmake --preset run >/dev/null
cmake --build --preset run --target algarismos
mkdir -p work
for f in samples/*; do
  [ -e "$f" ] || continue
  [ -e "work/$(basename "$f")" ] || cp "$f" work/
done
cd work
exec ../build/run/app/algarismos "$@"
