#!/usr/bin/env bash
# Ctrl+C as a signal, which only a shell can send to the wine process: SIGINT reaches
# fxhost's console handler and the tool exits 130 without an output file.
#   run     during an effect run: the effect's next progress call asks it to stop;
#   preview while the preview window is open: its next poll closes panel and window.
# Runs under the wine session of scripts/run-tests.sh. Usage: fxhost_ctrl_c.sh MODE BIN_DIR
set -u
mode=$1
bin=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
convert -size 8x8 xc:gray50 -depth 8 in.png || { echo "cannot make the input"; exit 1; }

case "$mode" in
  run)
    # The test effect's "wait" mode reports progress until it is told to stop.
    wine "$bin/fxhost.exe" --effect "$bin/fxhost_test_effect.dfx" --parms wait in.png out.png \
      </dev/null >out.txt 2>err.txt &
    ready() { grep -q 'posterize:' err.txt 2>/dev/null; }
    what="the effect never reported progress"
    ;;
  preview)
    wine "$bin/fxhost.exe" --preview in.png out.png </dev/null >out.txt 2>err.txt &
    ready() { [ -n "$(xdotool search --name '^fxhost preview - in.png$' 2>/dev/null | head -n 1)" ]; }
    what="the preview window never appeared"
    ;;
  *)
    echo "unknown mode $mode"; exit 2 ;;
esac
pid=$!
up=0
for _ in $(seq 1 600); do
  if ready; then up=1; break; fi
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
[ $up = 1 ] || { echo "$what"; cat err.txt; kill "$pid" 2>/dev/null; exit 1; }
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
