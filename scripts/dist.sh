#!/usr/bin/env bash
# make dist: the release package.
#   OUT/poster-VERSION/      POSTER.dfx, fxhost.exe and TSWFRM40.dll stripped of their
#                            symbols, and README.txt (Windows line ends)
#   OUT/poster-VERSION.zip   that folder
#   OUT/poster-VERSION-debug/NAME.debug
#                            each binary's symbols and debug information, which the
#                            stripped binary names in its .gnu_debuglink (not in the zip)
# Usage: scripts/dist.sh OUT VERSION POSTER.dfx fxhost.exe TSWFRM40.dll
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
[ $# = 5 ] || { echo "usage: dist.sh OUT VERSION POSTER.dfx fxhost.exe TSWFRM40.dll" >&2; exit 2; }
out=$1 version=$2
shift 2
objcopy=i686-w64-mingw32-objcopy

name=poster-$version
package=$out/$name
debug=$out/$name-debug
mkdir -p "$out"
rm -rf "$package" "$debug" "$out/$name.zip"
mkdir -p "$package" "$debug"

# The time stamp in a PE file's header (objcopy writes the time of the copy unless
# SOURCE_DATE_EPOCH gives another).
pe_stamp() {
  local header
  header=$(od -An -tu4 -j 60 -N 4 "$1" | tr -d ' ')
  od -An -tu4 -j $((header + 8)) -N 4 "$1" | tr -d ' '
}

for binary in "$@"; do
  file=$(basename "$binary")
  stamp=$(pe_stamp "$binary")
  "$objcopy" --only-keep-debug "$binary" "$debug/$file.debug"
  # Stripped with the stamp it was linked with; the link holds the debug file's name
  # and checksum, no folder.
  SOURCE_DATE_EPOCH=$stamp "$objcopy" --strip-all --add-gnu-debuglink="$debug/$file.debug" \
    "$binary" "$package/$file"
done
sed -e "s/@VERSION@/$version/g" -e 's/$/\r/' "$root/release/README.txt" >"$package/README.txt"

# Names relative to OUT, no extra file attributes.
(cd "$out" && zip -q -X -r "$name.zip" "$name")
echo "dist: wrote $out/$name.zip"
for binary in "$@"; do
  file=$(basename "$binary")
  echo "  $file: $(stat -c %s "$binary") bytes built, $(stat -c %s "$package/$file") stripped"
done
