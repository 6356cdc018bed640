#!/usr/bin/env bash
# Makes the pictures of docs/ that the program draws itself again, from
# the default build: the experiments' charts (the commands of the block
# of docs/experiments.md marked "the pictures' commands", run in a folder
# of the bundled samples) and the error graph of the README
# (error_graph_demo --png). With --check nothing is written: each
# picture is compared with the one in docs/, and any that differs is
# named (exit 1). The screenshots (docs/xterm-sixel.png,
# docs/workbench.png) are taken by hand as docs/graphics.md and
# docs/screens.md say.
#   scripts/make-pictures.sh [--check]
#   ALGARISMOS_BUILD=build/asan scripts/make-pictures.sh --check
set -euo pipefail
usage() { sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; }
check=0
case "${1:-}" in
  --check) check=1 ;;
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
trap 'rm -rf "$tmp"' EXIT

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
if ((check)); then
  ((differ == 0)) || exit 1
  echo "make-pictures: the ${#pictures[@]} pictures of docs/ are what the program draws now"
else
  echo "make-pictures: wrote the ${#pictures[@]} pictures of docs/"
fi
