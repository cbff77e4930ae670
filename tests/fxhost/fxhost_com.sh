#!/usr/bin/env bash
# fxhost initialises COM only on a thread that reads a file through the system's imaging
# component (ICO), once, and uninitialises it there; --help and runs and batches of
# PNG, JPEG, TIFF and GIF never initialise it (starting COM can wait 10 s for Wine's RPC
# service after an idle spell).
#
# The observable is Wine's own trace of the COM library: each run goes under
# WINEDEBUG=+pid,+loaddll,+ole, whose lines start "PID:TID:". The loader's line for
# fxhost.exe gives fxhost's process id; its CoInitializeEx and CoUninitialize lines
# are counted per thread. Lines of other processes (explorer.exe, which a run may start
# and which initialises COM itself) are left out by the process id. Whether the RPC
# service gets started is no observable here: with the suite's persistent server it
# usually keeps running between programs. The ICO cases show that the trace does report
# the calls.
# Runs under the wine session of scripts/run-tests.sh. Usage: fxhost_com.sh BIN_DIR
set -u
bin=$1
. "$(dirname "$0")/fxhost_cases.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir -p out
for ext in png jpg gif ico; do
  for n in 1 2 3 4; do
    convert -size 96x64 gradient:red-blue -rotate $((n * 90)) "in$n.$ext" ||
      { echo "cannot make the inputs"; exit 1; }
  done
done
convert -size 96x64 gradient:red-blue -compress none in1.tif &&
  convert in1.tif in2.tif ||
  { echo "cannot make the inputs"; exit 1; }

# fxhost with the COM and loader traces on; its stderr, traces included, in err.txt.
traced() {
  WINEDEBUG=-all,+pid,+loaddll,+ole wine "$bin/fxhost.exe" "$@" </dev/null >out.txt 2>err.txt
}

# "TID INITS UNINITS" for each thread of fxhost's process that called either function;
# nothing at all when no thread did. Status 1 when the trace names no fxhost process
# (the trace itself did not work).
com_threads() {
  local pid
  pid=$(grep -a -m 1 -E '^[0-9a-f]+:[0-9a-f]+:trace:loaddll:.*Loaded L".*fxhost\.exe"' err.txt |
        cut -d: -f1)
  [ -n "$pid" ] || return 1
  awk -F: -v pid="$pid" '
    $1 == pid && $3 == "trace" && $4 == "ole" {
      if ($5 ~ /^CoInitializeEx [0-9a-f]+, 0x/) inits[$2]++
      else if ($5 ~ /^CoUninitialize *$/) uninits[$2]++
    }
    END {
      for (t in inits) print t, inits[t], uninits[t] + 0
      for (t in uninits) if (!(t in inits)) print t, 0, uninits[t]
    }' err.txt
}

# NAME MIN_THREADS MAX_THREADS ARGS...: opens case NAME (the caller adds its own checks
# and calls finish_case): the run succeeds, and between MIN and MAX threads of fxhost
# initialise COM, each exactly once and uninitialising it once.
com_run() {
  case=$1 failed=0
  local least=$2 most=$3
  shift 3
  rm -f out/*
  traced "$@"
  local status=$?
  [ "$status" = 0 ] || fail "exit status $status"
  local threads
  if ! threads=$(com_threads); then
    fail "the trace names no fxhost process"
    return
  fi
  local count
  count=$(printf '%s' "$threads" | grep -c .)
  [ "$count" -ge "$least" ] && [ "$count" -le "$most" ] ||
    fail "$count threads initialised COM, expected $least to $most: ${threads:-none}"
  local tid inits uninits
  while read -r tid inits uninits; do
    [ -n "$tid" ] || continue
    [ "$inits" = 1 ] && [ "$uninits" = 1 ] ||
      fail "thread $tid: $inits initialisations, $uninits uninitialisations, expected 1 and 1"
  done <<<"$threads"
}

# EXPECTED_FILE...: each was written.
written() {
  local f
  for f in "$@"; do [ -s "$f" ] || fail "$f not written"; done
}

# NAME MIN_THREADS MAX_THREADS "OUTPUTS" ARGS...: com_run's checks, and each of the
# (space-separated) OUTPUTS written.
com_case() {
  local outputs=$4
  com_run "$1" "$2" "$3" "${@:5}"
  # shellcheck disable=SC2086
  written $outputs
  finish_case
}

# No COM at all.
com_run help 0 0 --help
grep -q -- '--out-dir' out.txt || fail "no help text"
finish_case
com_case png_to_png 0 0 out/a.png --quiet in1.png out/a.png
com_case jpeg_to_jpeg 0 0 out/a.jpg --quiet in1.jpg out/a.jpg
com_case tiff_to_tiff 0 0 out/a.tif --quiet in1.tif out/a.tif
com_case png_jpeg_tiff_batch 0 0 "out/in1.png out/in2.png out/in1.jpg out/in1.tif out/in2.tif" \
  --quiet --out-dir out --jobs 2 in1.png in2.png in1.jpg in1.tif in2.tif
com_case gif_to_gif 0 0 out/a.gif --quiet in1.gif out/a.gif

# COM on the reading thread only.
com_case ico_to_png 1 1 out/a.png --quiet in1.ico out/a.png
com_case ico_and_png_batch 1 1 "out/in1.tif out/in2.tif out/in3.tif out/in4.tif" \
  --quiet --out-dir out --type tif --jobs 1 in1.png in2.ico in3.png in4.ico

# Two job threads reading ICOs: each one that reads an ICO initialises COM for itself,
# and the files match single runs of the same inputs.
mkdir -p single
for n in 1 2 3 4; do
  wine "$bin/fxhost.exe" --quiet "in$n.ico" "single/in$n.png" </dev/null >/dev/null 2>&1
done
com_run ico_batch_two_jobs 1 2 --quiet --out-dir out --type png --jobs 2 in1.ico in2.ico \
  in3.ico in4.ico
for n in 1 2 3 4; do
  [ -s "single/in$n.png" ] || fail "the single run of in$n.ico wrote nothing"
  cmp -s "single/in$n.png" "out/in$n.png" || fail "out/in$n.png differs from a single run's"
done
finish_case

finish_all
