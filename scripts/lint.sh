#!/usr/bin/env bash
# The tree keeps its own shape: every C++ file formatted as .clang-format
# says; every include of a floor's folder on that floor or below
# (scripts/check-floors.sh); the program's own code (not its tests, fuzz
# targets or benchmarks) free of the findings .clang-tidy names; commit
# subjects at most 72 characters (scripts/check-subjects.sh). Fails on
# any, and on a tree where it finds no C++ file to check.
set -euo pipefail
cd "$(dirname "$0")/.."

# The tree's C++ files: git's list in a checkout; without git (an unpacked
# source archive), every one in the tree but the build folders.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
  mapfile -t files < <(find . \( -path ./build -o -path './.*' \) -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) \
    -print | sed 's|^\./||' | sort)
fi
if [ "${#files[@]}" -eq 0 ]; then
  echo "lint: no C++ files found in $(pwd): nothing was checked" >&2
  exit 1
fi
echo "lint: clang-format on ${#files[@]} files" >&2
clang-format --dry-run -Werror "${files[@]}"

# clang-tidy reads the compile commands of a configure step of its own,
# which builds the program alone: every file it compiles is checked.
cmake -S . -B build/tidy -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
  -DALGARISMOS_TESTS=OFF -DALGARISMOS_BENCH=OFF -DALGARISMOS_FUZZ=OFF -DALGARISMOS_HARDENING=OFF >/dev/null
scripts/check-floors.sh build/tidy/floors.txt
echo "lint: clang-tidy on the program's code" >&2
if ! run-clang-tidy -quiet -p build/tidy >build/tidy/findings.txt 2>&1; then
  grep -E 'warning:|error:' build/tidy/findings.txt >&2 || cat build/tidy/findings.txt >&2
  echo "lint: clang-tidy has findings" >&2
  exit 1
fi
# The commits before this one keep their longer subjects.
scripts/check-subjects.sh 5f21a08
echo "lint: clean" >&2
