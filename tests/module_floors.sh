#!/usr/bin/env bash
# tests/module_floors.sh SOURCE_DIR -- the module's folders as floors: each folder's
# sources include only the project headers of the folders below it (and its own). The
# ground, base/, stands on nothing; frames/ declares the host's library on its own;
# controls/ and tone/ stand on those; dialog/ on base/ and controls/; plugin/, the entry
# layer with the exports, on all of them. The host side of the contract, host/fxclient/,
# sees only base/.
set -u
src=${1:?usage: module_floors.sh SOURCE_DIR}
cd "$src" || { echo "cannot enter $src"; exit 1; }
status=0

# floor: the folders whose headers it may include
declare -A allowed=(
  [base]="base"
  [frames]="frames"
  [controls]="controls base frames"
  [tone]="tone base frames"
  [dialog]="dialog base controls frames"
  [plugin]="plugin base controls dialog frames tone"
  [host/fxclient]="host/fxclient base"
)

for floor in "${!allowed[@]}"; do
  [ -d "$floor" ] || { echo "FAIL: no folder $floor"; status=1; continue; }
  while IFS= read -r line; do
    file=${line%%:*}
    header=$(sed -E 's/.*#include "([^"]*)".*/\1/' <<<"$line")
    ok=0
    for folder in ${allowed[$floor]}; do
      case $header in "$folder"/*) ok=1 ;; esac
    done
    [ $ok = 1 ] || { echo "FAIL: $file includes $header, above or beside $floor/"; status=1; }
  done < <(grep -rHE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' --include='*.cpp' \
             --include='*.h' --include='*.rc' "$floor" | grep -v '^[^:]*:.*"[^"/]*"')
done
[ $status = 0 ] && echo "every folder includes only the floors below it"
exit $status
