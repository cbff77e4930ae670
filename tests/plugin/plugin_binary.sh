#!/usr/bin/env bash
# tests/plugin/plugin_binary.sh DLL -- the module's export and import tables as a loader sees
# them (native objdump, no wine): the nine undecorated exports at ordinals 1 to 9, and
# imports from the Windows system DLLs and, of the host frame library TSWFRM40.dll,
# its two row and colour operations under their decorated names and nothing else.
set -u
dll=${1:?usage: plugin_binary.sh POSTER.dfx}
dump=$(i686-w64-mingw32-objdump -p "$dll") || { echo "objdump cannot read $dll"; exit 1; }
status=0
fail() { echo "FAIL: $*"; status=1; }

# "ordinal name" per export. Older objdump prints the ordinal table index ([   0] name),
# newer ones add the biased ordinal ([   0] +base[   1] name).
base=$(awk '/^Ordinal Base/ {print $3; exit}' <<<"$dump")
exports=$(awk -v base="${base:-1}" '
  /^\[Ordinal\/Name Pointer\] Table/ {on = 1; next}
  on && NF == 0 {exit}
  on {
    line = $0
    if (match(line, /\+base\[ *[0-9]+\]/)) {
      ord = substr(line, RSTART, RLENGTH); gsub(/[^0-9]/, "", ord)
    } else {
      match(line, /\[ *[0-9]+\]/); ord = substr(line, RSTART, RLENGTH); gsub(/[^0-9]/, "", ord)
      ord += base
    }
    print ord, $NF
  }' <<<"$dump")
expected_exports="1 DlgProc
2 DllRegisterServer
3 FXApplyEffect
4 FXBeginEffect
5 FXBeginParms
6 FXEndEffect
7 FXEndParms
8 FXGetParms
9 FXQuery"
if [ "$(sort -n <<<"$exports")" != "$expected_exports" ]; then
  fail "exports differ"
  diff <(echo "$expected_exports") <(sort -n <<<"$exports")
fi
count=$(awk '/Export Address Table/ && NF == 4 {print $4; exit}' <<<"$dump")
[ -n "$count" ] && [ $((16#$count)) = 9 ] || fail "export address table has ${count:-no} entries, not 9"

# "dll symbol" per import.
imports=$(awk '
  /DLL Name:/ {dll = tolower($3); next}
  dll != "" && NF == 0 {dll = ""; next}
  dll != "" && $1 ~ /^[0-9a-f]+$/ && $2 ~ /^[0-9]+$/ {print dll, $3}' <<<"$dump")
[ -n "$imports" ] || fail "no imports found"
allowed=" kernel32.dll user32.dll gdi32.dll advapi32.dll msvcrt.dll tswfrm40.dll "
for dll in $(awk '{print $1}' <<<"$imports" | sort -u); do
  case "$allowed" in *" $dll "*) ;; *) fail "imports from $dll" ;; esac
done
# Exactly the frame library's two operations, by the names a Windows C++ frame library
# exports for them.
expected_frame_imports='?BuildLine@CFrame@@QAEPAEHHHPAH@Z
?HSLtoRGB@@YAXEEEPAU_rgb@@@Z'
frame_imports=$(awk '$1 == "tswfrm40.dll" {print $2}' <<<"$imports" | LC_ALL=C sort)
if [ "$frame_imports" != "$expected_frame_imports" ]; then
  fail "imports from TSWFRM40.dll differ"
  diff <(echo "$expected_frame_imports") <(echo "$frame_imports")
fi

echo "exports:"; sed 's/^/  /' <<<"$exports"
echo "import DLLs: $(awk '{print $1}' <<<"$imports" | sort -u | tr '\n' ' ')"
grep '^tswfrm40.dll' <<<"$imports" | sed 's/^/  /'
exit $status
