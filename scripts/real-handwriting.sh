#!/usr/bin/env bash
# The measurement of docs/experiments.md, "Real handwriting": the UCI
# digits that scripts/setup.sh takes out of Debian's python3-sklearn,
# imported into hands; the network trained on the first 120 hands and
# tested on the last 54, both stages, for each schedule and seed; beside
# it the nearest neighbour and FANN on the same grids and split
# (bench/HandwritingPeers.cpp). Writes one CSV on stdout:
#   method,iterations,seed,correct,undecided,wrong
# (method bp, kh, fann or 1nn; 540 test digits in each row).
# With --pictures it makes the section's pictures again in
# docs/experiments/: the chart from the whole measurement (the table's
# schedules, ten seeds; over a minute), the confusions, the sweep and
# the misses from the commands of the block of docs/experiments.md
# marked "the real handwriting's commands". With --check nothing is
# written: the pictures of those commands are made and compared with
# the ones in docs/, and any that differs is named (exit 1); the chart,
# too slow to make for a check, is left out. Both take the build from
# ALGARISMOS_BUILD (default build/default).
#   scripts/real-handwriting.sh [BUILD_DIR] [SEEDS] [ITERATIONS...]
#   scripts/real-handwriting.sh --pictures | --check
set -euo pipefail
usage() { sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; }
self=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")
cd "$(dirname "$0")/.."
uci=build/datasets/uci-digits.csv.gz

# The pictures the commands of the marked block draw, made in a folder
# of their own ($1) from the UCI file.
draw_pictures() {
  local run=$1 program
  program=$(cd "${ALGARISMOS_BUILD:-build/default}/app" && pwd)
  awk '/<!-- the real handwriting.s commands/ { mark = 1; next }
       mark && /^```console/ { on = 1; next }
       on && /^```/ { exit }
       on' docs/experiments.md > "$run.sh"
  [ -s "$run.sh" ] || { echo "real-handwriting: no marked block of commands in docs/experiments.md" >&2; exit 1; }
  mkdir "$run"
  cp "$uci" "$run/"
  (cd "$run" && PATH=$program:$PATH bash -e "$run.sh") >"$run.log" 2>&1 || {
    cat "$run.log" >&2
    echo "real-handwriting: a command of docs/experiments.md failed" >&2
    exit 1
  }
}

case "${1:-}" in
  -h | --help) usage; exit 0 ;;
  --check | --pictures)
    mode=$1
    build=${ALGARISMOS_BUILD:-build/default}
    for needed in "$build/app/algarismos" "$uci"; do
      [ -e "$needed" ] || { echo "real-handwriting: $needed is missing (build, and scripts/setup.sh)" >&2; exit 1; }
    done
    tmp=$(mktemp -d)
    trap 'rm -rf "$tmp"' EXIT
    draw_pictures "$tmp/run"
    if [ "$mode" = --pictures ]; then
      [ -x "$build/tools/real_handwriting_chart" ] || { echo "real-handwriting: $build/tools/real_handwriting_chart is not built" >&2; exit 1; }
      "$self" "$build" 10 20000 50000 200000 500000 1000000 2000000 >"$tmp/measured.csv"
      "$build/tools/real_handwriting_chart" "$tmp/measured.csv" "$tmp/run/handwriting.png"
    fi
    differ=0 count=0
    for made in "$tmp"/run/*.png; do
      doc=docs/experiments/$(basename "$made")
      count=$((count + 1))
      if [ "$mode" = --check ]; then
        cmp -s "$made" "$doc" || { echo "real-handwriting: $doc is not what the program draws now" >&2; differ=1; }
      else
        cp "$made" "$doc"
      fi
    done
    if [ "$mode" = --check ]; then
      ((differ == 0)) || exit 1
      echo "real-handwriting: the $count pictures of real handwriting the program draws are those of docs/"
    else
      echo "real-handwriting: wrote the $count pictures of real handwriting in docs/experiments/"
    fi
    exit 0
    ;;
  -*) echo "real-handwriting: unknown option '$1'" >&2; usage >&2; exit 2 ;;
esac

build=${1:-build/default}
seeds=${2:-10}
shift 2 2>/dev/null || shift $#
schedules=("$@")
[ ${#schedules[@]} -gt 0 ] || schedules=(20000 200000 1000000)
program="$build/app/algarismos"
peers="$build/bench/handwriting_peers"
for needed in "$program" "$peers" "$uci"; do
  [ -e "$needed" ] || { echo "real-handwriting: $needed is missing (build, and scripts/setup.sh)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$program" import "$uci" --out "$work/hands" --quiet 2>/dev/null
mkdir "$work/train" "$work/test"
n=0
for hand in "$work"/hands/H*.pad; do
  n=$((n + 1))
  if [ $n -le 120 ]; then mv "$hand" "$work/train/"; else mv "$hand" "$work/test/"; fi
done
echo "method,iterations,seed,correct,undecided,wrong"
"$peers" "$work/train" "$work/test" 1 1 | awk '$1 == "1nn" { print "1nn,0,0," $2 "," $3 "," $4 }'
for iterations in "${schedules[@]}"; do
  for seed in $(seq 1 "$seeds"); do
    "$program" train --patterns "$work/train" --out "$work/net.RED" --iterations "$iterations" --seed "$seed" --quiet
    "$program" eval --net "$work/net.RED" --patterns "$work/test" |
      awk -v it="$iterations" -v seed="$seed" '$1 == "all" {
        print "bp," it "," seed "," $2 "," $3 "," $4; print "kh," it "," seed "," $5 "," $6 "," $7 }'
  done
  "$peers" "$work/train" "$work/test" "$iterations" $(seq 1 "$seeds") |
    awk -v it="$iterations" '$1 == "fann" { print "fann," it "," $2 "," $3 "," $4 "," $5 }'
done
