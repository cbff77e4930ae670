#!/usr/bin/env bash
# scripts/fuzz.sh BUILD -- builds the fuzz targets of fuzz/ into BUILD/fuzz and runs
# each for FUZZ_SECONDS (default 60), several at once. First it installs what is
# missing (clang, llvm, the 32-bit fuzzer and sanitizer runtimes, the 32-bit C and C++
# libraries) and builds the codec libraries for it (scripts/codecs.sh --native with
# clang -m32 and the sanitizers, a cache folder of their own).
#
# Per target: the seeds in BUILD/fuzz/seeds/TARGET (made by fuzz_seeds), the corpus it
# grows in BUILD/fuzz/corpus/TARGET (kept between runs), crashing inputs in
# BUILD/fuzz/crashes/TARGET, its output in BUILD/fuzz/logs/TARGET.log. A target that
# crashes is started again on the rest of its time, so one fault does not end its
# run. Prints "fuzz TARGET: RUNS runs, CRASHES crashes" a target; exits 1 when any
# target crashed (or ran out of memory or time on an input, or leaked).
set -euo pipefail
# The whole script is one function, read before it runs, so that editing it during a
# long run does not change that run.
main() {
src=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:?usage: fuzz.sh BUILD}")/fuzz
seconds=${FUZZ_SECONDS:-60}
case $seconds in '' | *[!0-9]*) echo "fuzz: FUZZ_SECONDS must be a whole number of seconds" >&2; exit 2 ;; esac

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
packages=(clang llvm libclang-rt-14-dev g++-multilib)
if ! dpkg -s "${packages[@]}" >/dev/null 2>&1; then
  echo "fuzz: installing ${packages[*]}"
  for try in $(seq 1 60); do
    if out=$(DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends \
               "${packages[@]}" 2>&1); then break; fi
    if ! grep -qiE 'could not get lock|unable to lock' <<<"$out"; then
      if [ "$try" = 1 ] && grep -qiE 'unable to locate|has no installation candidate' <<<"$out"; then
        $SUDO apt-get update -qq
        continue
      fi
      echo "$out" >&2
      exit 1
    fi
    sleep 5
  done
fi

# 32-bit code with the sanitizers, and libFuzzer's coverage in the libraries too.
sanitizers="-m32 -g -O1 -fsanitize=address,undefined -fsanitize=fuzzer-no-link"
CC=clang CFLAGS="$sanitizers" bash "$src/scripts/codecs.sh" --native
codecs=$(CC=clang CFLAGS="$sanitizers" bash "$src/scripts/codecs.sh" --native --prefix)

flags="$sanitizers -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
cmake -S "$src/fuzz" -B "$build" -DCMAKE_BUILD_TYPE=Fuzz -DPOSTER_CODECS="$codecs" \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_FLAGS="$flags" \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-m32 -fsanitize=address,undefined" \
  >/dev/null
mapfile -t targets <"$build/targets.txt"
cmake --build "$build" -j "$(nproc)" --target fuzz_seeds "${targets[@]/#/fuzz_}" -- --no-print-directory >/dev/null

rm -rf "$build/seeds" "$build/logs" "$build/tmp"
mkdir -p "$build/logs" "$build/tmp"
ASAN_OPTIONS=detect_leaks=0 "$build/fuzz_seeds" "$build/seeds"

# The inputs libFuzzer saved in folder as faults (slow units are only noted).
faults() {
  find "$1" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'oom-*' -o -name 'timeout-*' \) | wc -l
}

# One target for its time: restarted after each crash, its runs added up from
# libFuzzer's final statistics.
run_target() {
  local target=$1 corpus=$build/corpus/$1 crashes=$build/crashes/$1 log=$build/logs/$1.log
  mkdir -p "$corpus" "$crashes" "$build/seeds/$target"
  : >"$log"
  local before end now status starts=0
  before=$(faults "$crashes")
  end=$(($(date +%s) + seconds))
  while now=$(date +%s) && [ "$now" -lt "$end" ] && [ "$starts" -lt 100 ]; do
    starts=$((starts + 1))
    status=0
    TMPDIR=$build/tmp UBSAN_OPTIONS=print_stacktrace=1:suppressions=$src/fuzz/ubsan_suppressions.txt \
      "$build/fuzz_$target" -max_total_time=$((end - now)) -print_final_stats=1 -timeout=25 \
      -rss_limit_mb=2048 -artifact_prefix="$crashes/" "$corpus" "$build/seeds/$target" \
      >>"$log" 2>&1 || status=$?
    [ "$status" = 0 ] && break
  done
  local runs crashed
  runs=$(awk '/^stat::number_of_executed_units:/ { n += $2 } END { print n + 0 }' "$log")
  crashed=$(($(faults "$crashes") - before))
  echo "fuzz $target: $runs runs, $crashed crashes" >"$build/logs/$target.result"
}

echo "fuzz: ${#targets[@]} targets for $seconds s each (logs in $build/logs)"
parallel=$(nproc)
for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
  run_target "$target" &
done
wait

status=0
for target in "${targets[@]}"; do
  cat "$build/logs/$target.result"
  grep -q ' 0 crashes$' "$build/logs/$target.result" || status=1
done
if [ $status != 0 ]; then
  echo "fuzz: crashing inputs are in $build/crashes/TARGET (replay one: $build/fuzz_TARGET FILE)"
fi
exit $status
}
main "$@"
