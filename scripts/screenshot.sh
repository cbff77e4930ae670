#!/usr/bin/env bash
# make screenshot: opens the preview window on the bundled sample with "1 4 4 4 4",
# takes a picture of the X display cropped to the window, and writes docs/preview.png.
# The window is then closed with Ctrl+C, so nothing else is written.
# Usage: scripts/screenshot.sh BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${1:-build}
bin=$(cd "$build" && pwd)/bin
picture=$root/docs/preview.png
work=$(mktemp -d)

. "$here/wine-session.sh"
wine_session_start "$build"
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  wine_session_stop
  rm -rf "$work"
}
trap cleanup EXIT

# Relative input name (wine maps the current folder); the output, never written, goes
# to the scratch folder through wine's Z: drive.
cd "$root/samples"
wine "$bin/fxhost.exe" --preview --parms "1 4 4 4 4" astronaut.png "Z:$work/unused.png" \
  </dev/null >"$work/out.txt" 2>"$work/err.txt" &
pid=$!

# Without a window manager the X window is the whole Win32 window, frame included.
window=""
for _ in $(seq 1 300); do
  window=$(xdotool search --name '^fxhost preview - astronaut.png$' 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$window" ]; then
  echo "screenshot: the preview window did not appear" >&2
  cat "$work/err.txt" >&2
  exit 1
fi
sleep 1  # the first poll and paint
eval "$(xdotool getwindowgeometry --shell "$window")"
mkdir -p "$root/docs"
# Without time stamps, so that the same picture gives the same file.
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -strip \
  -define png:exclude-chunks=date,time "$picture"
echo "screenshot: wrote $picture (${WIDTH}x${HEIGHT})"

kill -INT "$pid"
status=0
wait "$pid" || status=$?
pid=""
if [ "$status" != 130 ]; then
  echo "screenshot: the preview exited with $status, expected 130 after Ctrl+C" >&2
  cat "$work/err.txt" >&2
  exit 1
fi
