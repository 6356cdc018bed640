#!/usr/bin/env bash
# The template of the messages' catalogues: every text of the program's
# code marked for translation (Tr, TrFill, TrMark of base/Messages.h),
# extracted by xgettext into OUT, po/algarismos.pot by default. Then
# msgmerge --update po/LL.po po/algarismos.pot brings a language's
# catalogue up to date, its new messages untranslated.
#   scripts/extract-messages.sh [OUT]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-po/algarismos.pot}
mapfile -t files < <(find base net console graphics plot program editor training operation workbench handwriting app \
  -type f \( -name '*.cpp' -o -name '*.h' \) | LC_ALL=C sort)
xgettext --language=C++ --from-code=UTF-8 --keyword=Tr --keyword=TrFill:1 --keyword=TrMark \
  --add-comments=TRANSLATORS: --package-name=algarismos --msgid-bugs-address=algarismos@users.noreply.github.com \
  --sort-by-file --output="$out" "${files[@]}"
