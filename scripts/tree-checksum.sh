#!/usr/bin/env bash
# The source tree is read-only to the tests: "record FILE" notes a
# checksum of each of the tree's files (git's tracked files and the ones
# it does not ignore; without git, every file but the build folders),
# "compare FILE" fails, naming them, when any changed, went or came since.
set -euo pipefail
cd "$(dirname "$0")/.."

sums() {
  local files
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -d '' files < <(git ls-files -z --cached --others --exclude-standard)
  else
    mapfile -d '' files < <(find . \( -path ./build -o -path './.*' \) -prune -o -type f -print0 | sed -z 's|^\./||')
  fi
  local f
  for f in "${files[@]}"; do
    if [ -f "$f" ]; then sha256sum -- "$f"; else echo "(missing)  $f"; fi
  done | LC_ALL=C sort -k 2
}

case "${1:-}" in
  record)
    sums >"$2"
    ;;
  compare)
    if ! changes=$(diff <(cat "$2") <(sums)); then
      echo "tree-checksum: the tests changed the source tree:" >&2
      grep -E '^[<>]' <<<"$changes" | sed -E 's/^[<>] [^ ]+  /  /' | LC_ALL=C sort -u >&2
      exit 1
    fi
    ;;
  *)
    echo "usage: scripts/tree-checksum.sh record|compare FILE" >&2
    exit 2
    ;;
esac
