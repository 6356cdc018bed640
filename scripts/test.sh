#!/usr/bin/env bash
# Builds and runs every test: once optimised, once under the address and
# undefined-behaviour sanitizers; checks the installed program and its
# Debian package, and that the pictures of docs/ are what the program
# draws now (the workbench's too where xterm and Xvfb are installed);
# then a short run of each fuzz target. First of all, the
# tree's own shape: its format and the tidy checks of the program's code;
# then the build a packager makes (Release, -O3), built once, since its
# optimiser sees warnings the others do not. Every build here treats
# warnings as errors (the presets turn ALGARISMOS_WERROR on).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/lint.sh
# Nothing below may change the source tree (ctest checks its own run too).
mkdir -p build
scripts/tree-checksum.sh record build/source-tree-test.sha256
cmake --preset release >/dev/null
cmake --build --preset release
for preset in default asan; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset"
  # The installed program and the Debian package, from the optimised
  # build, and the pictures of docs/ that it draws.
  if [ "$preset" = default ]; then
    scripts/package-check.sh
    scripts/make-pictures.sh --check
    # Those of real handwriting, where the set-up has taken the UCI file
    # out (under CI it must have: the check fails without it).
    if [ -e build/datasets/uci-digits.csv.gz ] || [ -n "${CI:-}" ]; then
      scripts/real-handwriting.sh --check
    fi
    # The workbench's pictures, where their tools are installed
    # (scripts/setup.sh pictures): xterm under a virtual X server.
    if command -v Xvfb >/dev/null && command -v xterm >/dev/null && command -v xdotool >/dev/null; then
      scripts/workbench-pictures.sh --check
    fi
  fi
done
# A short bounded run of every fuzz target.
scripts/fuzz.sh 10
scripts/tree-checksum.sh compare build/source-tree-test.sha256
