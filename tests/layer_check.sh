#!/usr/bin/env bash
# Fails, naming the lines, when a file of a layer includes a header of a later
# layer, or when a layer of plain C++ includes Qt. The layers, in order:
# document, snippet, browser, window, app; each may include the ones before
# it. The include root is shared, so such an include would compile.
#   layer_check.sh SOURCE_DIR
set -euo pipefail
cd "$1"
layers=(document snippet browser window app)
plain=(document snippet)  # no Qt
status=0 checked=0
for ((i = 0; i < ${#layers[@]}; ++i)); do
  layer=${layers[i]}
  later=("${layers[@]:i+1}")
  files=()
  while IFS= read -r -d '' file; do files+=("$file"); done < <(find "$layer" \( -name '*.cpp' -o -name '*.h' \) -print0)
  checked=$((checked + ${#files[@]}))
  [ "${#files[@]}" -gt 0 ] || continue
  if [ "${#later[@]}" -gt 0 ]; then
    pattern="^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]($(IFS='|'; echo "${later[*]}"))/"
    if grep -EnH "$pattern" "${files[@]}"; then
      echo "layer_check: $layer/ includes a later layer (${later[*]})" >&2
      status=1
    fi
  fi
  if [[ " ${plain[*]} " == *" $layer "* ]] &&
     grep -EnH '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q' "${files[@]}"; then
    echo "layer_check: $layer/ is plain C++ and includes Qt" >&2
    status=1
  fi
done
[ "$status" -eq 0 ] && echo "$checked files include no later layer"
exit "$status"
