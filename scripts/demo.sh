#!/usr/bin/env bash
# make demo: posterizes the bundled sample photograph with "1 4 4 4 4" (four levels of
# red, green and blue) through fxhost.exe and POSTER.dfx, and writes the result beside
# the sample. With --docs it also rebuilds the before/after picture in docs/.
# Usage: scripts/demo.sh BUILD_DIR [--docs]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${1:-build}
docs=${2:-}
bin=$(cd "$build" && pwd)/bin
samples=$root/samples
input=astronaut.png
output=astronaut-posterized.png

. "$here/wine-session.sh"
wine_session_start "$build"
trap wine_session_stop EXIT

# Relative names: wine maps the current folder, so no path conversion is needed.
cd "$samples"
wine "$bin/fxhost.exe" --overwrite --stats --parms "1 4 4 4 4" "$input" "$output" </dev/null
echo "demo: wrote $samples/$output"

if [ "$docs" = "--docs" ]; then
  mkdir -p "$root/docs"
  picture=$root/docs/posterize-before-after.png
  # Both halves at 384 px, without time stamps so that a rebuild gives the same file.
  convert "$input" "$output" -resize 384x384 +append -strip \
    -define png:exclude-chunks=date,time "$picture"
  echo "demo: wrote $picture"
fi
