#!/usr/bin/env bash
# Every include of a floor's folder names that folder or a floor it stands
# on, directly or through the floors below: never one above or beside it.
# The floors come from the build (FLOORS, the floors.txt a configure step
# writes from each folder's library and its link dependencies); the files
# checked are the .cpp and .h files of those folders under ROOT (the tree
# by default). A link catches a wrong include only when it calls code
# compiled above; this catches one whose calls are all inline too.
#   scripts/check-floors.sh FLOORS [ROOT]
set -euo pipefail
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: scripts/check-floors.sh FLOORS [ROOT]" >&2
  exit 2
fi
floors=$1
root=${2:-$(dirname "$0")/..}
if [ ! -s "$floors" ]; then
  echo "floors: no floors in $floors" >&2
  exit 1
fi

declare -A below=()
folders=()
while IFS=: read -r folder deps; do
  [ -n "$folder" ] || continue
  below[$folder]=$deps
  folders+=("$folder")
done <"$floors"

# The floors under a folder: its libraries' dependencies, and theirs.
stands_on() {
  local -A seen=()
  local todo=(${below[$1]}) f
  while [ ${#todo[@]} -gt 0 ]; do
    f=${todo[0]}
    todo=("${todo[@]:1}")
    [ -n "${seen[$f]:-}" ] && continue
    seen[$f]=1
    todo+=(${below[$f]:-})
  done
  echo "${!seen[@]}"
}

cd "$root"
wrong=0
for folder in "${folders[@]}"; do
  under=$(stands_on "$folder" | xargs -n1 | sort | xargs)
  allowed=" $folder $under "
  while IFS= read -r hit; do
    # hit: file:line:#include "top/rest"
    file=${hit%%:*}
    rest=${hit#*:}
    line=${rest%%:*}
    [[ ${rest#*:} =~ \"([^\"]*)\" ]] || continue
    name=${BASH_REMATCH[1]}
    top=${name%%/*}
    [ "$top" = "$name" ] && continue
    case "$allowed" in *" $top "*) continue ;; esac
    echo "$file:$line: $folder includes $name, but $folder stands on ${under:-no other floor}" >&2
    wrong=1
  done < <(find "$folder" -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z |
    xargs -0 -r grep -nHE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"/]+/' || true)
done
if [ "$wrong" -ne 0 ]; then
  echo "floors: an include above or beside its floor (the floors: $floors)" >&2
  exit 1
fi
echo "floors: every include of ${#folders[@]} folders on its floor or below" >&2
