#!/usr/bin/env bash
# Ctrl+C during an effect run: SIGINT reaches fxhost's console handler, the effect's
# next progress call asks it to stop, and the tool exits 130 without an output file.
# Runs under the wine session of scripts/run-tests.sh. Usage: fxhost_ctrl_c.sh BIN_DIR
set -u
bin=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
convert -size 8x8 xc:gray50 -depth 8 in.png || { echo "cannot make the input"; exit 1; }

# The test effect's "wait" mode reports progress until it is told to stop.
wine "$bin/fxhost.exe" --effect "$bin/fxhost_test_effect.dfx" --parms wait in.png out.png \
  </dev/null >out.txt 2>err.txt &
pid=$!
# The progress line starts once the handler is in place and the effect is running.
for _ in $(seq 1 600); do
  grep -q 'posterize:' err.txt 2>/dev/null && break
  sleep 0.1
done
grep -q 'posterize:' err.txt || { echo "the effect never reported progress"; kill "$pid"; exit 1; }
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
