#!/usr/bin/env bash
# Commit subjects at most 72 characters, in every commit after FIRST (the
# older history keeps its longer ones). Skips, and passes, outside a git
# checkout or where FIRST is not in the history (a shallow clone).
#   scripts/check-subjects.sh FIRST
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: scripts/check-subjects.sh FIRST" >&2
  exit 2
fi
cd "$(dirname "$0")/.."
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "subjects: not a git checkout: not checked" >&2
  exit 0
fi
if ! git merge-base --is-ancestor "$1" HEAD 2>/dev/null; then
  echo "subjects: $1 is not in the history: not checked" >&2
  exit 0
fi
# Characters, not bytes: a subject may hold accented letters.
export LC_ALL=C.UTF-8
long=0
while IFS= read -r line; do
  subject=${line#* }
  if [ ${#subject} -gt 72 ]; then
    echo "subjects: ${line%% *} has ${#subject} characters (at most 72): $subject" >&2
    long=1
  fi
done < <(git log --format='%h %s' "$1..HEAD")
if [ "$long" -ne 0 ]; then exit 1; fi
echo "subjects: every commit after $1 at most 72 characters" >&2
