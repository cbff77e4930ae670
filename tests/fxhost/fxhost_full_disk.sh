#!/usr/bin/env bash
# fxhost on a disk that is full or read-only: a small tmpfs mounted by the test (root
# only; the test is skipped otherwise). Every output type and image kind written onto
# a disk a little (one page) or a few pages too small must fail with exit 1 and a
# message naming the output and the full disk, leave the old output as it was and leave
# no temporary file. On a read-only disk the run fails before the effect starts.
# Runs under the wine session of scripts/run-tests.sh. Usage: fxhost_full_disk.sh BIN_DIR
set -u
bin=$1
. "$(dirname "$0")/fxhost_cases.sh"
work=$(mktemp -d)
disk=$work/disk
cleanup() {
  mountpoint -q "$disk" && umount "$disk"
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"
mkdir -p "$disk" roomy
if ! mount -t tmpfs -o size=2m tmpfs "$disk" 2>/dev/null; then
  echo "skipped: cannot mount a tmpfs here (needs root)"
  exit 77
fi

# Noise does not compress, so each output is about a megabyte, half the disk.
convert -size 1000x1000 xc: +noise Random -colorspace Gray -depth 8 grey.png &&
  convert -size 600x600 xc: +noise Random -depth 8 rgb.png &&
  convert -size 500x500 xc: +noise Random -depth 8 \( +clone -channel R -separate \) \
    -compose CopyOpacity -composite rgba.png &&
  convert -size 500x500 xc: +noise Random -colorspace CMYK -depth 8 -compress none cmyk.tif &&
  convert rgb.png -quality 95 rgb.jpg ||
  { echo "cannot make the inputs"; exit 1; }

avail_pages() { echo $(( $(df -B4096 --output=avail "$disk" | tail -n 1) )); }

# INPUT OUTPUT_EXTENSION SHORT_PAGES
full_disk_case() {
  local input=$1 ext=$2 short=$3
  case="${input%.*}_as_${ext}_${short}_pages_short" failed=0
  rm -f roomy/out.$ext
  wine "$bin/fxhost.exe" --quiet --levels 256 "$input" "roomy/out.$ext" </dev/null >/dev/null 2>err.txt
  local size
  size=$(stat -c %s "roomy/out.$ext" 2>/dev/null || echo 0)
  if [ "$size" = 0 ]; then
    fail "the run on a roomy disk wrote nothing"
    finish_case
    return
  fi
  rm -f "$disk"/*
  printf 'old output\n' >"$disk/out.$ext"
  local need=$(( (size + 4095) / 4096 ))
  local filler=$(( $(avail_pages) - need + short ))
  if [ "$filler" -lt 0 ]; then
    fail "the output ($size bytes) does not fit the test disk at all"
    finish_case
    return
  fi
  head -c $((filler * 4096)) /dev/zero >"$disk/filler"
  wine "$bin/fxhost.exe" --quiet --overwrite --levels 256 "$input" "disk/out.$ext" \
    </dev/null >out.txt 2>err.txt
  local status=$?
  [ "$status" = 1 ] || fail "exit status $status, expected 1"
  grep -q "out\.$ext: the disk is full" err.txt || fail "no full-disk message naming the output"
  grep -q -i -e 'call failed' -e 'success' -e '%1' err.txt && fail "a message without meaning"
  printf 'old output\n' | cmp -s - "$disk/out.$ext" || fail "the old output was changed"
  local left
  left=$(temps "$disk")
  [ -z "$left" ] || fail "temporary file left behind: $left"
  finish_case
}

for short in 1 8; do
  full_disk_case grey.png tif "$short"
  full_disk_case rgb.png tif "$short"
  full_disk_case rgba.png tif "$short"
  full_disk_case cmyk.tif tif "$short"
  full_disk_case rgb.png png "$short"
  full_disk_case rgb.png bmp "$short"
  full_disk_case rgb.png jpg "$short"
  # Through the bands: the disk fills while the encoder thread writes.
  full_disk_case rgb.jpg jpg "$short"
  full_disk_case rgb.jpg tif "$short"
  full_disk_case rgb.jpg png "$short"
done

# A read-only disk: refused with the output's name before the effect reports progress.
case=read_only_disk failed=0
rm -f "$disk"/*
umount "$disk"
mount -t tmpfs -o size=2m,ro tmpfs "$disk"
wine "$bin/fxhost.exe" rgb.png disk/out.png </dev/null >out.txt 2>err.txt
status=$?
[ "$status" = 1 ] || fail "exit status $status, expected 1"
grep -q 'cannot write the output .*out\.png: access denied' err.txt ||
  fail "no access-denied message naming the output"
grep -q 'posterize:' err.txt && fail "the effect ran before the output was refused"
grep -q 'fxhost-' err.txt && fail "the message names the temporary file"
finish_case

finish_all
