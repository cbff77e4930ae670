#!/usr/bin/env bash
# Runs the whole suite under wine: own prefix, own display, parallel ctest.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
shift || true
. "$here/wine-session.sh"
wine_session_start "$build"
trap wine_session_stop EXIT
status=0
ctest --test-dir "$build" -j "$(nproc)" --output-on-failure "$@" || status=$?
exit $status
