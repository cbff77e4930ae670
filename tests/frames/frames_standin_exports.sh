#!/usr/bin/env bash
# tests/frames/frames_standin_exports.sh DLL -- the frame library stand-in exports its two
# operations under the names a Windows C++ frame library gives them, and not under
# GCC's, so that everything bound to it is bound by the decorated names.
set -u
dll=${1:?usage: frames_standin_exports.sh TSWFRM40.dll}
dump=$(i686-w64-mingw32-objdump -p "$dll") || { echo "objdump cannot read $dll"; exit 1; }
exports=$(awk '/^\[Ordinal\/Name Pointer\] Table/ {on = 1; next}
               on && NF == 0 {exit}
               on {print $NF}' <<<"$dump")
[ -n "$exports" ] || { echo "FAIL: no exports found"; exit 1; }
status=0
for name in '?BuildLine@CFrame@@QAEPAEHHHPAH@Z' '?HSLtoRGB@@YAXEEEPAU_rgb@@@Z'; do
  grep -qxF -- "$name" <<<"$exports" || { echo "FAIL: $name is not exported"; status=1; }
done
for name in _ZN6CFrame9BuildLineEiiiPi _Z8HSLtoRGBhhhP4_rgb; do
  ! grep -qxF -- "$name" <<<"$exports" || { echo "FAIL: $name is exported"; status=1; }
done
echo "exports:"; sed 's/^/  /' <<<"$exports"
exit $status
