#!/usr/bin/env bash
# The measurement of docs/experiments.md, "Real handwriting": the UCI
# digits that scripts/setup.sh takes out of Debian's python3-sklearn,
# imported into hands; the network trained on the first 120 hands and
# tested on the last 54, both stages, for each schedule and seed; beside
# it the nearest neighbour and FANN on the same grids and split
# (bench/HandwritingPeers.cpp). Writes one CSV on stdout:
#   method,iterations,seed,correct,undecided,wrong
# (method bp, kh, fann or 1nn; 540 test digits in each row).
#   scripts/real-handwriting.sh [BUILD_DIR] [SEEDS] [ITERATIONS...]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/default}
seeds=${2:-10}
shift 2 2>/dev/null || shift $#
schedules=("$@")
[ ${#schedules[@]} -gt 0 ] || schedules=(20000 200000 1000000)
program="$build/app/algarismos"
peers="$build/bench/handwriting_peers"
uci=build/datasets/uci-digits.csv.gz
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
