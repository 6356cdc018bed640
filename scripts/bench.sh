#!/usr/bin/env bash
# Runs each benchmark program of the default build several times and sums
# the runs up: for every ratio a program prints (two benchmarks run side by
# side in one run, each the median of three repetitions that take turns
# with the other benchmarks'), the smallest, the median and the largest
# over the runs; for every benchmark the median of its times, which is
# this machine's figure only.
#   scripts/bench.sh [RUNS] [PROGRAM...]   (RUNS 5; every bench_* program)
#   scripts/bench.sh goals [RUNS]          the speed goals alone: the whole
#                                          processes on every lane path the
#                                          processor runs, and the training
#                                          screen, each ratio beside its goal
#   scripts/bench.sh hands [RUNS]          thousands of hands: train, eval
#                                          and crossval on 7000 hands (made
#                                          in a scratch folder from the UCI
#                                          digits of scripts/setup.sh)
#                                          against one hand and one thread,
#                                          each ratio beside its goal
#   scripts/bench.sh --help                this text
# BENCH_CPU=N runs every program on processor N alone (taskset).
set -euo pipefail
usage() { sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; }
case "${1:-}" in
  -h | --help) usage; exit 0 ;;
esac
goals=false
if [ "${1:-}" = goals ]; then
  goals=true
  shift
fi
hands=false
if [ "${1:-}" = hands ]; then
  hands=true
  shift
fi
if [ $# -gt 0 ] && ! [[ $1 =~ ^[1-9][0-9]*$ ]]; then
  echo "bench.sh: RUNS is a whole number from 1, not '$1'" >&2
  usage >&2
  exit 2
fi
cd "$(dirname "$0")/.."
runs=${1:-5}
[ $# -gt 0 ] && shift
programs=("$@")
[ ${#programs[@]} -gt 0 ] || programs=(bench_net bench_train bench_training bench_processes bench_graphics)
build=build/default/bench
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
pin=()
[ -n "${BENCH_CPU:-}" ] && pin=(taskset -c "$BENCH_CPU")

# min median max of the numbers on stdin, one a line.
spread() { sort -g | awk '{ v[NR] = $1 } END { printf "%s %s %s\n", v[1], v[int((NR + 1) / 2)], v[NR] }'; }

# RUNS runs of a program, one after the other, into $tmp/out (colours off).
runs_of() {
  for ((i = 0; i < runs; i++)); do
    "${pin[@]}" "$build/$1" --benchmark_repetitions=3 --benchmark_enable_random_interleaving=true 2>/dev/null |
      sed 's/\x1b\[[0-9;]*m//g'
  done > "$tmp/out"
}

# The widest vectors the processor has: the exact arithmetic runs its rows
# of ten in them (ALGARISMOS_LANES can name a narrower path), and the
# yardsticks are built for them.
flags=$(grep -m1 '^flags' /proc/cpuinfo || true)
case " $flags " in
  *" avx512f "*) width="512-bit vectors (AVX-512)" ;;
  *" avx2 "*) width="256-bit vectors (AVX2)" ;;
  *) width="128-bit vectors (SSE2)" ;;
esac
echo "$(date -u +%Y-%m-%d) $(uname -m), $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //'), $width, $(nproc) cores${ALGARISMOS_LANES:+, ALGARISMOS_LANES=$ALGARISMOS_LANES}${BENCH_CPU:+, pinned to processor $BENCH_CPU}, load $(cut -d' ' -f1-3 /proc/loadavg); $runs runs each"

if $goals; then
  for p in bench_processes bench_training; do
    if [ ! -x "$build/$p" ]; then
      echo "$p: not built (the benchmarks need Google Benchmark at configure time)" >&2
      exit 1
    fi
  done
  # goal LABEL PAIR GOAL: the ratio of PAIR ("A / B") in $tmp/out.
  goal() {
    local found
    found=$(grep -F "$2: " "$tmp/out" | sed 's/.*: //' || true)
    if [ -z "$found" ]; then
      printf '  %-44s %6s %6s %6s  (not measured)\n' "$1" - - -
      return
    fi
    read -r lo mid hi < <(echo "$found" | spread)
    printf '  %-44s %6s %6s %6s  goal <= %s\n' "$1" "$lo" "$mid" "$hi" "$3"
  }
  printf '%-46s %6s %6s %6s\n' "goal (whole processes, processor time)" min median max
  train=BM_TrainProcess/iterations:10/manual_time
  sweep=BM_SweepProcess/iterations:10/manual_time
  for path in avx512 avx2 sse2; do
    # The paths this processor runs: a name it cannot run takes the widest.
    case $path in
      avx512) [[ " $flags " == *" avx512f "* ]] || continue ;;
      avx2) [[ " $flags " == *" avx2 "* ]] || continue ;;
    esac
    ALGARISMOS_LANES=$path runs_of bench_processes
    case $path in
      avx512)
        goal "$path train / plain double train" "$train / BM_TrainProcessDouble/iterations:10/manual_time" 1.6
        goal "$path train / FANN train" "$train / BM_TrainProcessFann/iterations:10/manual_time" 0.8
        goal "$path sweep / plain double sweep" "$sweep / BM_SweepProcessDouble/iterations:10/manual_time" 1.6
        ;;
      avx2)
        goal "$path train / FANN train" "$train / BM_TrainProcessFann/iterations:10/manual_time" 1.0
        goal "$path sweep / plain double sweep" "$sweep / BM_SweepProcessDouble/iterations:10/manual_time" 2.2
        ;;
      sse2)
        goal "$path train / FANN train" "$train / BM_TrainProcessFann/iterations:10/manual_time" 1.4
        ;;
    esac
  done
  runs_of bench_training
  goal "training screen at full pace / bare training" "BM_TrainingScreenRun / BM_BareTrainingRun" 1.10
  exit 0
fi

# ---- thousands of hands (bench/HandsBench.cpp) ----
if $hands; then
  if [ ! -x "$build/bench_hands" ]; then
    echo "bench_hands: not built (the benchmarks need Google Benchmark at configure time)" >&2
    exit 1
  fi
  runs_of bench_hands
  # hands LABEL PAIR GOAL: the ratio of PAIR ("A / B") in $tmp/out.
  hands_ratio() {
    local found
    found=$(grep -F "$2: " "$tmp/out" | sed 's/.*: //' || true)
    if [ -z "$found" ]; then
      printf '  %-46s %6s %6s %6s  (not measured)\n' "$1" - - -
      return
    fi
    read -r lo mid hi < <(echo "$found" | spread)
    printf '  %-46s %6s %6s %6s  %s\n' "$1" "$lo" "$mid" "$hi" "$3"
  }
  printf '%-48s %6s %6s %6s\n' "thousands of hands (whole processes)" min median max
  hands_ratio "train 7000 hands / one hand (processor)" \
    "BM_TrainHands/iterations:5/manual_time / BM_TrainOneHand/iterations:5/manual_time" "goal <= 1.1"
  hands_ratio "train 7000 copies of it / one hand" \
    "BM_TrainSameHand/iterations:5/manual_time / BM_TrainOneHand/iterations:5/manual_time" "(the files alone)"
  hands_ratio "eval 7000 hands / one hand (processor)" \
    "BM_EvalHands/iterations:10/manual_time / BM_EvalOneHand/iterations:10/manual_time" "goal <= 100"
  hands_ratio "crossval one thread / $(nproc) threads (wall)" \
    "BM_CrossvalOneJob/iterations:2/manual_time / BM_CrossvalAllCores/iterations:2/manual_time" \
    "goal >= $(awk -v n="$(nproc)" 'BEGIN { printf "%.1f", 0.7 * n }') (0.7 x cores)"
  exit 0
fi

for p in "${programs[@]}"; do
  if [ ! -x "$build/$p" ]; then
    echo "$p: not built (the benchmarks need Google Benchmark at configure time)"
    continue
  fi
  runs_of "$p"
  echo
  printf '%-50s %6s %6s %6s\n' "$p" min median max
  # Ratio lines: "A / B: 1.234".
  grep ' / .*: ' "$tmp/out" | sed 's/: [^:]*$//' | sort -u | while read -r pair; do
    read -r lo mid hi < <(grep -F "$pair: " "$tmp/out" | sed 's/.*: //' | spread)
    printf '  %-48s %6s %6s %6s\n' "$pair" "$lo" "$mid" "$hi"
  done
  # Benchmark lines: "BM_Name  71.7 ms  71.7 ms  10" (wall clock, CPU,
  # iterations); the ratio lines and the repetitions' sums begin with a
  # name too.
  grep '^BM_' "$tmp/out" | grep -v -e ' / ' -e '^[^ ]*_\(mean\|median\|stddev\|cv\) ' > "$tmp/times" || true
  awk '{ print $1 }' "$tmp/times" | sort -u | while read -r name; do
    unit=$(awk -v n="$name" '$1 == n { print $3; exit }' "$tmp/times")
    read -r _ wall _ < <(awk -v n="$name" '$1 == n { print $2 }' "$tmp/times" | spread)
    read -r _ cpu _ < <(awk -v n="$name" '$1 == n { print $4 }' "$tmp/times" | spread)
    printf '  %-48s median %s %s wall clock, %s %s CPU\n' "$name" "$wall" "$unit" "$cpu" "$unit"
done
done
