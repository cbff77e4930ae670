#!/usr/bin/env bash
# Runs the effect benchmark under wine in the build's own prefix: bash scripts/bench.sh
# BUILD [poster_bench options]. The machine should be otherwise idle for stable figures.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
shift || true
. "$here/wine-session.sh"
wine_session_start "$build"
trap wine_session_stop EXIT
bin=$(cd "$build/bin" && pwd)
cd "$bin"
wine "$bin/poster_bench.exe" "$@"
