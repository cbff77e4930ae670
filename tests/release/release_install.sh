#!/usr/bin/env bash
# tests/release/release_install.sh WORK VERSION POSTER.dfx fxhost.exe TSWFRM40.dll VERSION_TEST SAMPLE
# The release package as a user gets it: scripts/dist.sh writes it into WORK, the zip
# holds the four files and no path of the build machine, the module in it has no
# symbol table and names its debug file. Then a fresh wine prefix of the test's own
# (WORK/wineprefix, no display) gets the zip unpacked into C:\Posterize; regsvr32
# registers the module from there, both registry values name the installed copy, the
# installed binaries carry their version information (VERSION_TEST run on that
# folder), and the packaged fxhost posterizes SAMPLE: every byte of the result is its
# input byte posterized, red 6 levels, green 3, blue 2.
set -u
[ $# = 7 ] || { echo "usage: release_install.sh WORK VERSION POSTER.dfx fxhost.exe TSWFRM40.dll VERSION_TEST SAMPLE"; exit 2; }
work=$1 version=$2 module=$3 host=$4 framelib=$5 version_test=$6 sample=$7
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
status=0
fail() { echo "FAIL: $*"; status=1; }
stop() { echo "FAIL: $*"; exit 1; }

rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)
bash "$root/scripts/dist.sh" "$work/dist" "$version" "$module" "$host" "$framelib" ||
  stop "dist.sh failed"
name=poster-$version
zip=$work/dist/$name.zip
[ -f "$zip" ] || stop "no $zip"

# --- The zip ------------------------------------------------------------------------
want_entries="$name/
$name/POSTER.dfx
$name/README.txt
$name/TSWFRM40.dll
$name/fxhost.exe"
entries=$(unzip -Z1 "$zip" | LC_ALL=C sort)
[ "$entries" = "$want_entries" ] || { fail "zip entries differ"; diff <(echo "$want_entries") <(echo "$entries"); }

# No path of this machine's source or build trees, nor any absolute Unix path, in any
# file of the package.
build_root=$(cd "$(dirname "$module")/.." && pwd)
for entry in $(unzip -Z1 "$zip" | grep -v '/$'); do
  found=$(unzip -p "$zip" "$entry" | i686-w64-mingw32-strings -a -n 6 |
          grep -F -e "$root" -e "$build_root" -e "$work" | head -3)
  [ -z "$found" ] || fail "$entry holds build paths: $found"
  found=$(unzip -p "$zip" "$entry" | i686-w64-mingw32-strings -a -n 6 | grep -E '(^|[^.A-Za-z0-9_])/(work|home|root|tmp|build|usr)/' | head -3)
  [ -z "$found" ] || fail "$entry holds absolute paths: $found"
done
unzip -p "$zip" "$name/README.txt" | grep -q $'\r$' || fail "README.txt has no Windows line ends"
unzip -p "$zip" "$name/README.txt" | grep -qF "Posterize $version" || fail "README.txt does not name version $version"

# The module: no symbol table; its .gnu_debuglink names POSTER.dfx.debug with that
# file's CRC-32 (the gzip trailer's), and the debug file holds the symbols.
unzip -q -o "$zip" "$name/POSTER.dfx" -d "$work/check"
packaged=$work/check/$name/POSTER.dfx
debug_file=$work/dist/$name-debug/POSTER.dfx.debug
nm_out=$(i686-w64-mingw32-nm "$packaged" 2>&1)
grep -q "no symbols" <<<"$nm_out" || fail "the packaged POSTER.dfx has symbols: $(head -3 <<<"$nm_out")"
[ -f "$debug_file" ] || fail "no $debug_file"
i686-w64-mingw32-nm "$debug_file" 2>/dev/null | grep -q ' T _FXApplyEffect@4$' ||
  fail "$debug_file lacks the module's symbols"
link=$(i686-w64-mingw32-objdump -s -j .gnu_debuglink "$packaged" 2>/dev/null | awk '
  /^ [0-9a-f]+ / { for (i = 2; i <= 5 && $i ~ /^[0-9a-f]+$/ && length($i) <= 8; i++) printf "%s", $i }')
want_link=$(printf 'POSTER.dfx.debug' | od -An -v -tx1 | tr -d ' \n')00
while [ $(( ${#want_link} % 8 )) != 0 ]; do want_link=${want_link}00; done
want_link=$want_link$(gzip -c "$debug_file" | tail -c8 | head -c4 | od -An -v -tx1 | tr -d ' \n')
[ "$link" = "$want_link" ] || fail ".gnu_debuglink is '$link', not '$want_link'"

# --- Installed into a fresh prefix ------------------------------------------------
export WINEPREFIX=$work/wineprefix WINEARCH=win32 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY
mkdir -p "$WINEPREFIX"
wineserver -p </dev/null >/dev/null 2>&1 || true
trap 'wineserver -k </dev/null >/dev/null 2>&1 || true' EXIT
wineboot -i </dev/null >"$work/wineboot.log" 2>&1 || stop "wineboot failed"
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
  </dev/null >/dev/null 2>&1

drive_c=$WINEPREFIX/drive_c
unzip -q "$zip" -d "$drive_c/Posterize" || stop "cannot unpack $zip"
folder="C:\\Posterize\\$name"
installed="$folder\\POSTER.dfx"

wine regsvr32 /s "$installed" </dev/null >/dev/null 2>&1
rc=$?
[ $rc = 0 ] || fail "regsvr32 /s $installed exited $rc"
prefix='HKLM\Software\Tesselwork\Tonewright Studio\10.0\fx\3.0'
# "wine reg query" prints "    NAME    REG_SZ    DATA" lines.
value_of() {
  wine reg query "$1" /v "$2" </dev/null 2>/dev/null | tr -d '\r' |
    awk -v name="$2" 'index($0, "    " name "    REG_SZ    ") == 1 {
      print substr($0, length("    " name "    REG_SZ    ") + 1) }'
}
path=$(value_of "$prefix\\Effect\\37" Path)
[ "$path" = "$installed" ] || fail "Effect\\37 Path is '$path', not '$installed'"
path=$(value_of "$prefix\\Effects\\Color Adjust" "Color Adjust>Posterize")
[ "$path" = "$installed" ] || fail "Effects\\Color Adjust names '$path', not '$installed'"

POSTER_RELEASE_DIR=$folder wine "$version_test" </dev/null >"$work/version_test.log" 2>&1 ||
  { fail "version information of the installed files:"; grep -E 'Failure|FAILED|Which is|Expected' "$work/version_test.log" | head -20; }

mkdir -p "$drive_c/work"
cp "$sample" "$drive_c/work/input.png"
(cd "$drive_c/work" && wine "$folder\\fxhost.exe" --quiet --red 6 --green 3 --blue 2 \
   input.png poster.png </dev/null >"$work/fxhost.log" 2>&1)
rc=$?
[ $rc = 0 ] || { fail "the packaged fxhost exited $rc"; cat "$work/fxhost.log"; }

# Band m of N levels covers round(m*256/N) .. round((m+1)*256/N) - 1 and becomes
# min(255, round(m*256/(N-1))).
if [ -f "$drive_c/work/poster.png" ]; then
  convert "$drive_c/work/input.png" -depth 8 "rgb:$work/input.rgb"
  convert "$drive_c/work/poster.png" -depth 8 "rgb:$work/poster.rgb"
  [ "$(stat -c %s "$work/input.rgb")" = "$(stat -c %s "$work/poster.rgb")" ] ||
    fail "the result's size differs from the input's"
  report=$(paste <(od -An -v -w1 -tu1 "$work/input.rgb") <(od -An -v -w1 -tu1 "$work/poster.rgb") |
    awk 'function round(x) { return int(x + 0.5) }
      BEGIN {
        split("6 3 2", levels, " ")
        for (c = 1; c <= 3; c++) {
          n = levels[c]
          for (m = 0; m < n; m++) {
            value = round(m * 256 / (n - 1)); if (value > 255) value = 255
            for (v = round(m * 256 / n); v < round((m + 1) * 256 / n); v++) want[c, v] = value
          }
        }
      }
      { c = (NR - 1) % 3 + 1
        if ($2 != want[c, $1]) { if (wrong++ < 3) print "byte " NR - 1 ": " $1 " -> " $2 ", not " want[c, $1] }
        if (!seen[c, $2]++) distinct[c]++ }
      END { printf "levels red %d green %d blue %d, %d bytes wrong\n", distinct[1], distinct[2], distinct[3], wrong }')
  echo "$report"
  tail -1 <<<"$report" | grep -q "levels red 6 green 3 blue 2, 0 bytes wrong" || fail "the result is not posterized as asked"
else
  fail "the packaged fxhost wrote no result"
fi

if [ $status = 0 ]; then
  wineserver -k </dev/null >/dev/null 2>&1 || true
  trap - EXIT
  rm -rf "$WINEPREFIX" "$work/check"
  echo "installed $name from $zip, registered $installed, posterized the sample"
fi
exit $status
