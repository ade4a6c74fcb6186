#!/usr/bin/env bash
# Fails, naming the lines, when a C++ file of the source tree differs from
# what clang-format 14 makes of it with the tree's .clang-format. Each
# clang-format version formats a few lines its own way, so the check runs
# with the one that the tree is formatted with (Debian 12's), and is skipped,
# saying so, where that one is not installed.
#   format_check.sh SOURCE_DIR
set -euo pipefail
cd "$1"
skipped=77  # CTest's SKIP_RETURN_CODE for this test
format=
for candidate in clang-format-14 clang-format; do
  if command -v "$candidate" >/dev/null && "$candidate" --version | grep -q 'version 14\.'; then
    format=$candidate
    break
  fi
done
if [ -z "$format" ]; then
  echo "clang-format 14 is not installed: the format check is skipped (Debian 12's clang-format-14 package has it)"
  exit "$skipped"
fi
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
  mapfile -t files < <(find . -path ./build\* -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
fi
"$format" --dry-run --Werror "${files[@]}"
echo "${#files[@]} files as $format makes them"
