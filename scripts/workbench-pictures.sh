#!/usr/bin/env bash
# Makes the workbench's pictures in docs/ again: the program in xterm
# under a virtual X server, the bundled network and digits, keys typed as
# a user would, and the window saved as PNG.
#   scripts/workbench-pictures.sh [FOLDER]      (default docs)
#   scripts/workbench-pictures.sh --check
# writes FOLDER/workbench.png (a noisy 3 and what both stages make of it)
# and FOLDER/workbench-step.png (one training step toward 3 on it). With
# --check nothing is written: both are made in a scratch folder and
# compared with those in docs/, pixel for pixel (the same font and the
# same keys draw the same window), and any that differs is named (exit 1).
# ALGARISMOS_BUILD names the build (default build/default),
# ALGARISMOS_DISPLAY the X display to start the server on (default :99),
# as for scripts/make-pictures.sh, which makes the other pictures.
# Needs Debian's xvfb, xterm, xdotool, x11-apps, x11-utils, netpbm and
# fonts-dejavu-core (scripts/setup.sh pictures installs them).
set -euo pipefail
if [ "${1:-}" = --help ] || [ "${1:-}" = -h ]; then
  sed -n '2,/^set /p' "$0" | sed '$d; s/^# \{0,1\}//'
  exit 0
fi
cd "$(dirname "$0")/.."
program=$(realpath "${ALGARISMOS_BUILD:-build/default}/app/algarismos")
check=0
if [ "${1:-}" = --check ]; then
  check=1
  shift
fi
display=${ALGARISMOS_DISPLAY:-:99}
for tool in Xvfb xterm xdotool xwd xwdtopnm pnmtopng; do
  command -v "$tool" >/dev/null || {
    echo "workbench-pictures: $tool not found (scripts/setup.sh pictures)" >&2
    exit 1
  }
done

scratch=$(mktemp -d)
if ((check)); then
  mkdir "$scratch/made"
  out=$scratch/made
else
  out=$(realpath "${1:-docs}")
fi
server=
cleanup() {
  if [ -n "${terminal:-}" ]; then kill "$terminal" 2>/dev/null || true; fi
  if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT
cp samples/DIGITOS.RED samples/DIGITOS.pad "$scratch/"

export DISPLAY=$display
if xdpyinfo >/dev/null 2>&1; then
  echo "workbench-pictures: display $display is in use (ALGARISMOS_DISPLAY chooses another)" >&2
  exit 1
fi
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo >/dev/null 2>&1 || {
  echo "workbench-pictures: Xvfb did not start on $display" >&2
  exit 1
}

# DejaVu Sans Mono at 12 points: cells of 10x20 pixels, a window of
# 804x504 with xterm's border of two pixels.
(cd "$scratch" && exec xterm -bw 0 -fa 'DejaVu Sans Mono' -fs 12 -geometry 80x25+0+0 -xrm 'XTerm*cursorBlink: false' \
  -e "$program" draw --net DIGITOS.RED --patterns DIGITOS.pad --seed 7) &
terminal=$!
window=
for _ in $(seq 100); do
  window=$(xdotool search --pid "$terminal" 2>/dev/null | head -n 1) && [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || {
  echo "workbench-pictures: xterm did not open" >&2
  exit 1
}

# The keys, each after the screen had time to show the last.
keys() {
  for key in "$@"; do
    xdotool key "$key"
    sleep 0.3
  done
}
# The window once it has settled: two shots half a second apart alike.
shot() {
  xwd -id "$window" -silent | xwdtopnm 2>/dev/null | pnmtopng >"$1"
  for _ in $(seq 20); do
    sleep 0.5
    xwd -id "$window" -silent | xwdtopnm 2>/dev/null | pnmtopng >"$scratch/again.png"
    cmp -s "$1" "$scratch/again.png" && break
    mv "$scratch/again.png" "$1"
  done
  ((check)) || echo "workbench-pictures: $1" >&2
}

# The screen drawn: more colours in the window than the blank one's.
for _ in $(seq 100); do
  [ "$(xwd -id "$window" -silent | xwdtopnm 2>/dev/null | ppmhist -noheader | wc -l)" -gt 4 ] && break
  sleep 0.1
done
# Without a window manager the keyboard goes to the window given the focus.
xdotool windowfocus --sync "$window" 2>/dev/null
# Digit 3, a noise level of 10 per cent, Uref 0.5, five cells flipped.
keys Tab Tab Tab n 1 0 Return u 0 period 5 Return r
shot "$out/workbench.png"
# One training step toward 3 on that grid.
keys t
shot "$out/workbench-step.png"

if ((check)); then
  differ=0
  for picture in workbench.png workbench-step.png; do
    cmp -s "$out/$picture" "docs/$picture" || {
      echo "workbench-pictures: docs/$picture is not what the program shows now" >&2
      differ=1
    }
  done
  ((differ == 0)) || exit 1
  echo "workbench-pictures: the workbench's pictures of docs/ are what the program shows now"
fi
