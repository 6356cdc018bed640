#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, address and undefined-behaviour
# sanitizers) and runs each over its seed corpus in fuzz/corpus/.
#   scripts/fuzz.sh            a short bounded run of each (CI): 10 s
#   scripts/fuzz.sh SECONDS    that long each
#   scripts/fuzz.sh --runs N   N executions each, on all cores but one
# New inputs found go to a temporary folder, not into the repository's
# corpus; a crash leaves its input in build/fuzz/crashes/ and fails.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=10 runs=""
if [ "${1:-}" = --runs ]; then runs=$2; elif [ -n "${1:-}" ]; then seconds=$1; fi
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
mkdir -p build/fuzz/crashes
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for target in DataFileFuzz NetworkFuzz NumberFuzz FontFuzz ProbeFuzz KeyDecoderFuzz SampleCountFuzz; do
  mkdir -p "$work/$target"
  if [ -n "$runs" ]; then
    jobs=$(( $(nproc) > 2 ? $(nproc) - 1 : 1 ))
    limit=(-runs=$(( runs / jobs )) -jobs="$jobs" -workers="$jobs")
  else
    limit=(-max_total_time="$seconds")
  fi
  echo "fuzz: $target ${limit[*]}"
  (cd "$work" && "$OLDPWD/build/fuzz/fuzz/$target" "${limit[@]}" -print_final_stats=1 \
      -artifact_prefix="$OLDPWD/build/fuzz/crashes/$target-" "$work/$target" "$OLDPWD/fuzz/corpus/$target" \
      > "$work/$target.log" 2>&1) || { tail -n 40 "$work/$target.log" "$work"/fuzz-*.log 2>/dev/null; exit 1; }
  cat "$work/$target.log" "$work"/fuzz-*.log 2>/dev/null | grep -E "stat::number_of_executed_units|DONE" | tail -n 2 || true
  rm -f "$work"/fuzz-*.log
done
echo "fuzz: no findings"
