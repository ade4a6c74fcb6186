#!/usr/bin/env bash
# Copies the source tree SOURCE into the new folder DEST without build
# output: in a git work tree the files that git tracks or would track, as
# they are in the work tree; elsewhere everything but build trees and .git.
#   copy-tree.sh SOURCE DEST
set -euo pipefail
source=$1 dest=$2
mkdir -p "$dest"
if git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git -C "$source" ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do
      if [ -e "$source/$file" ] || [ -L "$source/$file" ]; then printf '%s\0' "$file"; fi
    done |
    tar -C "$source" --null -T - -cf - | tar -C "$dest" -xf -
else
  tar -C "$source" --exclude='./build*' --exclude='./obj-*' --exclude=./.git -cf - . | tar -C "$dest" -xf -
fi
