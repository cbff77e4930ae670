#!/usr/bin/env bash
# tests/plugin/plugin_regsvr32.sh DLL -- `wine regsvr32 /s` registers the module as a user
# would: exit code 0, and the numbered effect key names the module's file. Runs in the
# prefix that scripts/run-tests.sh exports.
set -u
dll=${1:?usage: plugin_regsvr32.sh POSTER.dfx}
: "${WINEPREFIX:?WINEPREFIX is not set: run under scripts/run-tests.sh}"
export WINEDEBUG=-all
path=$(winepath -w "$dll" </dev/null 2>/dev/null)
[ -n "$path" ] || { echo "FAIL: winepath cannot map $dll"; exit 1; }
wine regsvr32 /s "$path" </dev/null
rc=$?
[ $rc = 0 ] || { echo "FAIL: regsvr32 /s exited $rc"; exit 1; }
key='HKLM\Software\Tesselwork\Tonewright Studio\10.0\fx\3.0\Effect\37'
out=$(wine reg query "$key" /v Path </dev/null 2>&1 | tr -d '\r')
grep -qF "$path" <<<"$out" || { echo "FAIL: $key has no Path $path:"; echo "$out"; exit 1; }
echo "registered $path"
