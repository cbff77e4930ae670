#!/usr/bin/env bash
# tests/module_floors.sh SOURCE_DIR -- the module's folders as floors: each folder's
# sources include only the project headers of the folders below it (and its own). The
# ground, base/, stands on nothing; frames/ declares the host's library on its own;
# controls/ and tone/ stand on those; dialog/ on base/ and controls/; plugin/, the entry
# layer with the exports, on all of them. The host side of the contract, host/fxclient/,
# sees only base/.
# fxhost's parts stand on common/ (errors, console, stop); output/ and image/ on it;
# codecbase/ on those, tiff/ on codecbase/, codecs/ on tiff/; syscodecs/ (the system's decoders) on
# codecs/; effect/ on image/ and the contract; preview/ and command/ at the top,
# neither seeing the other. image/, codecbase/, tiff/ and codecs/ include no Windows header,
# not even through the project headers they include, so that they build natively too.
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
  [host/fxhost/common]="host/fxhost/common"
  [host/fxhost/output]="host/fxhost/output host/fxhost/common"
  [host/fxhost/image]="host/fxhost/image host/fxhost/common"
  [host/fxhost/codecbase]="host/fxhost/codecbase host/fxhost/image host/fxhost/output
                           host/fxhost/common"
  [host/fxhost/tiff]="host/fxhost/tiff host/fxhost/codecbase host/fxhost/image
                      host/fxhost/output host/fxhost/common"
  [host/fxhost/codecs]="host/fxhost/codecs host/fxhost/tiff host/fxhost/codecbase host/fxhost/image
                        host/fxhost/output host/fxhost/common"
  [host/fxhost/syscodecs]="host/fxhost/syscodecs host/fxhost/codecs host/fxhost/tiff
                           host/fxhost/codecbase
                           host/fxhost/image
                           host/fxhost/output host/fxhost/common"
  [host/fxhost/effect]="host/fxhost/effect host/fxhost/image host/fxhost/common host/fxclient
                        host/framelib base"
  [host/fxhost/preview]="host/fxhost/preview host/fxhost/effect host/fxhost/image
                         host/fxhost/common host/fxclient host/framelib base"
  [host/fxhost/command]="host/fxhost/command host/fxhost/syscodecs host/fxhost/codecs
                         host/fxhost/tiff
                         host/fxhost/codecbase
                         host/fxhost/effect host/fxhost/image host/fxhost/output
                         host/fxhost/common host/fxclient host/framelib base"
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
# The platform-neutral floors: no Windows header in their files or in any project
# header those include, followed to the end.
windows_headers='windows|win[a-z0-9_]*|objbase|ole[a-z0-9]*|unknwn|commctrl|commdlg|shellapi|shlobj|shlwapi|psapi|tlhelp32|dbghelp|gdiplus|mmsystem|rpc[a-z]*|io|direct|conio|intrin|process'
for floor in host/fxhost/image host/fxhost/codecbase host/fxhost/tiff host/fxhost/codecs; do
  declare -A seen=()
  queue=($(find "$floor" -name '*.cpp' -o -name '*.h'))
  while [ ${#queue[@]} -gt 0 ]; do
    file=${queue[0]}
    queue=("${queue[@]:1}")
    [ -n "${seen[$file]:-}" ] && continue
    seen[$file]=1
    [ -f "$file" ] || continue
    while IFS= read -r header; do
      echo "FAIL: $floor/ reaches the Windows header <$header> in $file"; status=1
    done < <(sed -nE "s/^[[:space:]]*#[[:space:]]*include[[:space:]]*<(($windows_headers)\.h)>.*/\1/Ip" "$file")
    while IFS= read -r header; do
      queue+=("$header")
    done < <(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*\/[^"]*)".*/\1/p' "$file")
  done
  unset seen
done
[ $status = 0 ] && echo "every folder includes only the floors below it; image/, tiff/ and codecs/ no Windows header"
exit $status
