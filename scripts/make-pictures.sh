#!/usr/bin/env bash
# Makes the pictures of docs/ that the program draws itself again, from
# the default build: the experiments' charts (the commands of the block
# of docs/experiments.md marked "the pictures' commands", run in a folder
# of the bundled samples) and the error graph of the README
# (error_graph_demo --png). With --check nothing is written: each
# picture is compared with the one in docs/, and any that differs is
# named (exit 1). With --screenshot it also takes docs/xterm-sixel.png
# again, the error graph in xterm under Xvfb (on ALGARISMOS_DISPLAY,
# default :99; needs Xvfb, xterm, xdotool, xwd and netpbm), which no
# check compares: it depends on the fonts and on the moment it is taken.
#   scripts/make-pictures.sh [--check | --screenshot]
#   ALGARISMOS_BUILD=build/asan scripts/make-pictures.sh --check
set -euo pipefail
usage() { sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; }
check=0 screenshot=0
case "${1:-}" in
  --check) check=1 ;;
  --screenshot) screenshot=1 ;;
  -h | --help) usage; exit 0 ;;
  "") ;;
  *) echo "make-pictures: unknown argument '$1'" >&2; usage >&2; exit 2 ;;
esac
cd "$(dirname "$0")/.."
build=${ALGARISMOS_BUILD:-build/default}
for tool in "$build/app/algarismos" "$build/tools/error_graph_demo"; do
  [ -x "$tool" ] || { echo "make-pictures: $tool is not built" >&2; exit 1; }
done
tmp=$(mktemp -d)
xvfb=
trap '[ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null; rm -rf "$tmp"' EXIT

# The error graph as xterm shows it in sixel, with DejaVu Sans Mono 14:
# the picture scaled to the window and centred.
take_screenshot() {
  local display=${ALGARISMOS_DISPLAY:-:99} demo xt window
  demo=$(cd "$build/tools" && pwd)/error_graph_demo
  Xvfb "$display" -screen 0 1024x768x24 >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
  DISPLAY=$display xterm -ti vt340 -fa 'DejaVu Sans Mono' -fs 14 -geometry 80x25+0+0 \
    -e sh -c "'$demo' --wait 5000 2>'$tmp/demo.log'" &
  xt=$!
  # The demo plots for about three seconds, then keeps the graph five.
  sleep 4
  window=$(DISPLAY=$display xdotool search --pid "$xt" | head -n 1)
  [ -n "$window" ] || { echo "make-pictures: no xterm window on $display" >&2; exit 1; }
  DISPLAY=$display xwd -id "$window" -silent | xwdtopnm 2>/dev/null | pnmtopng > docs/xterm-sixel.png
  wait "$xt"
  kill "$xvfb"
  xvfb=
  echo "make-pictures: took docs/xterm-sixel.png ($(head -n 1 "$tmp/demo.log"))"
}

# The marked block's lines, each a command of the program.
awk '/<!-- the pictures. commands/ { mark = 1; next }
     mark && /^```sh/ { on = 1; next }
     on && /^```/ { exit }
     on' docs/experiments.md > "$tmp/commands.sh"
[ -s "$tmp/commands.sh" ] || { echo "make-pictures: no marked block of commands in docs/experiments.md" >&2; exit 1; }
mkdir "$tmp/run"
cp samples/* "$tmp/run/"
program=$(cd "$build/app" && pwd)
(cd "$tmp/run" && PATH=$program:$PATH bash -e "$tmp/commands.sh") >"$tmp/log" 2>&1 || {
  cat "$tmp/log" >&2
  echo "make-pictures: a command of docs/experiments.md failed" >&2
  exit 1
}
"$build/tools/error_graph_demo" --png "$tmp/error-graph.png" >/dev/null

# Each picture made and where it goes in docs/.
pictures=("$tmp/error-graph.png:docs/error-graph.png")
for made in "$tmp"/run/*.png; do pictures+=("$made:docs/experiments/$(basename "$made")"); done
differ=0
for pair in "${pictures[@]}"; do
  made=${pair%%:*} doc=${pair#*:}
  if ((check)); then
    cmp -s "$made" "$doc" || { echo "make-pictures: $doc is not what the program draws now" >&2; differ=1; }
  else
    cp "$made" "$doc"
  fi
done
((screenshot == 0)) || take_screenshot
if ((check)); then
  ((differ == 0)) || exit 1
  echo "make-pictures: the ${#pictures[@]} pictures of docs/ are what the program draws now"
else
  echo "make-pictures: wrote the ${#pictures[@]} pictures of docs/"
fi
