#!/usr/bin/env bash
# tests/fxhost/native/run.sh SOURCE_DIR BUILD_DIR -- builds fxhost's image layer with
# the host's compiler (the native codec libraries first, when missing) in
# BUILD_DIR/native and runs its test there.
set -euo pipefail
src=${1:?usage: run.sh SOURCE_DIR BUILD_DIR}
build=${2:?usage: run.sh SOURCE_DIR BUILD_DIR}/native
bash "$src/scripts/codecs.sh" --native
prefix=$(bash "$src/scripts/codecs.sh" --native --prefix)
cmake -S "$src/tests/fxhost/native" -B "$build" -DPOSTER_CODECS="$prefix" >/dev/null
cmake --build "$build" -j "$(nproc)" --target image_layer_test -- --no-print-directory >/dev/null
cd "$build"
exec ./image_layer_test
