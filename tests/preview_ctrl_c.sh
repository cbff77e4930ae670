#!/usr/bin/env bash
# Ctrl+C while the preview window is open: SIGINT reaches fxhost's console handler, the
# window's next poll closes the panel and the window, and the tool exits 130 without an
# output file. Runs under the wine session of scripts/run-tests.sh.
# Usage: preview_ctrl_c.sh BIN_DIR
set -u
bin=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
convert -size 8x8 xc:gray50 -depth 8 in.png || { echo "cannot make the input"; exit 1; }

wine "$bin/fxhost.exe" --preview in.png out.png </dev/null >out.txt 2>err.txt &
pid=$!
window=""
for _ in $(seq 1 300); do
  window=$(xdotool search --name '^fxhost preview - in.png$' 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
[ -n "$window" ] || { echo "the preview window never appeared"; cat err.txt; kill "$pid"; exit 1; }
kill -INT "$pid"
wait "$pid"
status=$?

fail=0
[ "$status" = 130 ] || { echo "exit status $status, expected 130"; fail=1; }
grep -q 'stopped by Ctrl+C' err.txt || { echo "no stop message"; fail=1; }
leftover=$(ls | grep -v -x -e in.png -e out.txt -e err.txt)
[ -z "$leftover" ] || { echo "files left behind: $leftover"; fail=1; }
[ $fail = 0 ] || { echo "--- stderr:"; cat err.txt; }
exit $fail
