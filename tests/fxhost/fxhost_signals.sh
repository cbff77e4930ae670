#!/usr/bin/env bash
# Signals through real processes while fxhost writes a large output over an old one
# (--overwrite): the old output stays as it was and no temporary file is left, whether
# the run is stopped (SIGINT, as Ctrl+C) or killed (SIGTERM, SIGHUP, SIGKILL), and a
# stop ends the writing at once instead of after the encoder is done. Two Ctrl+C end a
# run whose effect never returns.
# Runs under the wine session of scripts/run-tests.sh. Usage: fxhost_signals.sh BIN_DIR
set -u
bin=$1
. "$(dirname "$0")/fxhost_cases.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Noise does not compress: a 12 MP picture takes the system's PNG encoder seconds.
convert -size 4000x3000 xc: +noise Random -depth 8 -define png:compression-level=1 in.png ||
  { echo "cannot make the input"; exit 1; }
wine "$bin/fxhost.exe" --quiet --levels 256 in.png full.png </dev/null >/dev/null 2>&1
full=$(stat -c %s full.png 2>/dev/null || echo 0)
[ "$full" -gt 1000000 ] || { echo "the reference run wrote no output"; exit 1; }
rm -f full.png

temp_size() {
  local t
  t=$(temps | head -n 1)
  [ -n "$t" ] && stat -c %s "$t" 2>/dev/null || echo 0
}


# Starts a run over the old output; $1: "write" to return once the output's bytes are
# being written, "effect" once the effect reports progress; $2.. the arguments.
start_run() {
  local when=$1
  shift
  printf 'old output\n' >out.png
  wine "$bin/fxhost.exe" --overwrite "$@" in.png out.png </dev/null >out.txt 2>err.txt &
  pid=$!
  for _ in $(seq 1 1500); do
    if [ "$when" = write ] && [ "$(temp_size)" -gt 0 ]; then return 0; fi
    if [ "$when" = effect ] && grep -q 'posterize:' err.txt 2>/dev/null; then return 0; fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.02
  done
  fail "the run never reached its $when phase"
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  return 1
}

# Waits up to 60 s for the run to end, noting in most the largest size the temporary
# file reaches meanwhile; status then holds the exit status.
watch_until_end() {
  most=$(temp_size)
  local s
  for _ in $(seq 1 6000); do
    kill -0 "$pid" 2>/dev/null || break
    s=$(temp_size)
    [ "$s" -gt "$most" ] && most=$s
    sleep 0.01
  done
  if kill -0 "$pid" 2>/dev/null; then
    fail "the run did not end"
    kill -KILL "$pid" 2>/dev/null
  fi
  wait "$pid"
  status=$?
  # A killed process's handles are closed by the wine server; give it a moment.
  for _ in $(seq 1 100); do [ -z "$(temps)" ] && break; sleep 0.05; done
}

check_clean() {
  printf 'old output\n' | cmp -s - out.png || fail "the old output was changed"
  left=$(temps)
  [ -z "$left" ] || fail "temporary file left behind: $left"
}


# Ctrl+C while the encoder writes: exit 130, and the file grows no further than a few
# writes past the point of the signal (the encoder alone would write all of it).
case=ctrl_c_during_encoding failed=0
if start_run write --levels 256; then
  at_signal=$(temp_size)
  kill -INT "$pid"
  watch_until_end
  [ "$status" = 130 ] || fail "exit status $status, expected 130"
  grep -q 'stopped by Ctrl+C' err.txt || fail "no stop message"
  [ "$most" -lt $((full / 2)) ] ||
    fail "the writing went on after the stop: $most of $full bytes (at the signal: $at_signal)"
  check_clean
fi
finish_case

for signal in TERM HUP KILL; do
  case=sig${signal}_during_encoding failed=0
  if start_run write --levels 256; then
    kill "-$signal" "$pid"
    watch_until_end
    [ "$status" != 0 ] || fail "exit status 0 after SIG$signal"
    check_clean
  fi
  finish_case
done

# An effect that never returns: the first Ctrl+C cannot reach it, the second ends the run.
case=second_ctrl_c_ends_a_hung_effect failed=0
if start_run effect --effect "$bin/fxhost_test_effect.dfx" --parms hang; then
  kill -INT "$pid"
  sleep 1
  kill -0 "$pid" 2>/dev/null || fail "the hung effect ended at the first Ctrl+C"
  kill -INT "$pid"
  watch_until_end
  [ "$status" = 130 ] || fail "exit status $status, expected 130"
  grep -q 'second Ctrl+C' err.txt || fail "no message for the second Ctrl+C"
  check_clean
fi
finish_case

# A batch: Ctrl+C ends it after the current file's clean-up, with its summary.
case=ctrl_c_stops_a_batch failed=0
mkdir -p batch
for n in 1 2 3 4; do convert -size 8x8 xc:gray50 -depth 8 "b$n.png"; done
wine "$bin/fxhost.exe" --out-dir batch --effect "$bin/fxhost_test_effect.dfx" --parms wait \
  b1.png b2.png b3.png b4.png </dev/null >out.txt 2>err.txt &
pid=$!
for _ in $(seq 1 1500); do
  [ -n "$(temps batch)" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.02
done
if [ -n "$(temps batch)" ]; then
  kill -INT "$pid"
  watch_until_end
  [ "$status" = 130 ] || fail "exit status $status, expected 130"
  grep -q '0 of 4 files written, 4 not run (stopped by Ctrl+C)' err.txt || fail "no stop summary"
  [ -z "$(ls batch)" ] || fail "files left in the output folder: $(ls batch)"
else
  fail "the batch never started writing"
  kill -KILL "$pid" 2>/dev/null
  wait "$pid"
fi
finish_case

finish_all
