#!/usr/bin/env bash
# Many files through fxhost: one run with --out-dir (and with --jobs) against one fxhost
# process a file, under wine in the build's own prefix with a persistent wine server.
#   bash scripts/bench-batch.sh BUILD [SMALL_COUNT LARGE_COUNT]
# Small files are 64 x 64 RGB PNGs, large ones 4000 x 3000 (12 MP) RGB PNGs; the
# outputs are PNGs with 8 levels a colour. Prints wall-clock seconds per mode.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
small=${2:-500}
large=${3:-20}
. "$here/wine-session.sh"
wine_session_start "$build"
work=$(mktemp -d)
trap 'wine_session_stop; rm -rf "$work"' EXIT
bin=$(cd "$build/bin" && pwd)
cd "$work"

now() { date +%s.%N; }
seconds() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", b - a }'; }

measure() {  # NAME COUNT FOLDER
  local name=$1 count=$2 in=$3 t0 t1
  rm -rf out && mkdir out
  t0=$(now)
  for f in "$in"/*.png; do
    wine "$bin/fxhost.exe" --quiet "$f" "out/$(basename "$f")" </dev/null
  done
  t1=$(now)
  echo "$name: $count files, one process a file: $(seconds "$t0" "$t1") s"
  for jobs in 1 4 8; do
    rm -rf out && mkdir out
    t0=$(now)
    wine "$bin/fxhost.exe" --quiet --out-dir out --jobs "$jobs" "$in"/*.png </dev/null
    t1=$(now)
    echo "$name: $count files, one run, --jobs $jobs: $(seconds "$t0" "$t1") s"
  done
}

mkdir small large
convert -size 64x64 gradient:red-blue -attenuate 0.5 +noise Gaussian -depth 8 small/0.png
for i in $(seq 1 $((small - 1))); do cp small/0.png "small/$i.png"; done
convert -size 4000x3000 gradient:red-blue -attenuate 0.3 +noise Gaussian -depth 8 large/0.png
for i in $(seq 1 $((large - 1))); do cp large/0.png "large/$i.png"; done
wine "$bin/fxhost.exe" --quiet small/0.png warm.png </dev/null  # the first start pays more

measure small "$small" small
measure large "$large" large
