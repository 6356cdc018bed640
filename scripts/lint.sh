#!/usr/bin/env bash
# The tree keeps its own shape: every C++ file formatted as .clang-format
# says, and the program's own code (not its tests, fuzz targets or
# benchmarks) free of the findings .clang-tidy names. Fails on either.
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t files < <(git ls-files '*.cpp' '*.h')
echo "lint: clang-format on ${#files[@]} files" >&2
clang-format --dry-run -Werror "${files[@]}"

# clang-tidy reads the compile commands of a configure step of its own.
cmake -S . -B build/tidy -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
  -DALGARISMOS_TESTS=OFF -DALGARISMOS_BENCH=OFF -DALGARISMOS_HARDENING=OFF >/dev/null
program='^.*/(base|net|console|graphics|plot|program|editor|training|operation|workbench|app)/[^/]*\.cpp$'
echo "lint: clang-tidy on the program's code" >&2
if ! run-clang-tidy -quiet -p build/tidy "$program" >build/tidy/findings.txt 2>&1; then
  grep -E 'warning:|error:' build/tidy/findings.txt >&2 || cat build/tidy/findings.txt >&2
  echo "lint: clang-tidy has findings" >&2
  exit 1
fi
echo "lint: clean" >&2
