#!/usr/bin/env bash
# The band pipeline against the whole-image path (FXHOST_WHOLE_IMAGE): for a table of
# inputs and outputs both runs must end alike (exit status, messages, progress bar)
# and write the same bytes, metadata included; the band run must really have gone
# through the bands (its trace says so). Failures inside a band (damaged data, an
# effect that fails, refuses or crashes) must fail as the whole image does, and a
# Ctrl+C during a band must stop the run without an output.
# Runs under the wine session of scripts/run-tests.sh. Usage: fxhost_bands.sh BIN_DIR
set -u
bin=$1
. "$(dirname "$0")/fxhost_cases.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fx="$bin/fxhost.exe"
tfx="$bin/fxhost_test_effect.dfx"

# Heights around the 128-row band: several bands with a short last one, exactly one,
# a single row, a single column.
convert -size 200x300 xc: +noise Random -colorspace Gray -quality 85 grey.jpg &&
  convert -size 257x390 xc: +noise Random -sampling-factor 2x2 -density 300 \
    -comment 'band test' -quality 92 rgb.jpg &&
  convert -size 96x128 xc: +noise Random -sampling-factor 1x1 -units PixelsPerCentimeter \
    -density 40 -quality 75 rgb444.jpg &&
  convert -size 120x260 xc: +noise Random -colorspace CMYK -quality 90 cmyk.jpg &&
  convert -size 1x700 xc: +noise Random -quality 90 column.jpg &&
  convert -size 700x1 xc: +noise Random -quality 90 row.jpg &&
  convert -size 230x300 xc: +noise Random -depth 8 -density 72 rgb.tif &&
  convert -size 230x300 xc: +noise Random -colorspace Gray -depth 8 -compress lzw \
    -define tiff:predictor=2 grey.tif &&
  convert -size 150x140 xc: +noise Random -colorspace CMYK -depth 8 -compress zip cmyk.tif &&
  convert -size 64x200 xc: +noise Random -depth 8 rgb.tif -compress none two_pages.tif &&
  convert -size 100x300 xc: +noise Random -depth 8 \( +clone -channel R -separate \) \
    -compose CopyOpacity -composite rgba.png ||
  { echo "cannot make the inputs"; exit 1; }
# XMP (a description beyond one JPEG marker: extended XMP) and IPTC, written by exiftool.
head -c 100000 /dev/zero | tr '\0' 'd' >description.txt
cp rgb.jpg meta.jpg && cp rgb.tif meta.tif &&
  exiftool -q -q -overwrite_original -XMP-dc:Title='band title' '-XMP-dc:Description<=description.txt' \
    -IPTC:Keywords=boats -IPTC:Keywords=sea meta.jpg meta.tif ||
  { echo "cannot write the inputs' XMP and IPTC"; exit 1; }
# Scan data cut in the middle rows, with the end marker after it.
size=$(stat -c %s rgb.jpg)
{ head -c $((size / 2)) rgb.jpg; printf '\377\331'; } >cut.jpg
# LZW data overwritten in the middle rows with codes beyond the table.
cp grey.tif bad_lzw.tif
size=$(stat -c %s grey.tif)
head -c 2000 /dev/zero | tr '\0' '\377' |
  dd of=bad_lzw.tif bs=1 seek=$((size / 2)) conv=notrunc status=none

# NAME INPUT OUTPUT_EXTENSION EXPECTED_STATUS [OPTIONS...]; bar=partial before it: the
# band run's progress bar may show bands done before the failure; path=whole: the input
# is not one for the bands, and both runs take the whole-image path; meta=kept: the
# output holds the XMP and IPTC of meta.jpg and meta.tif, meta=none: neither.
bands_case() {
  local input=$2 ext=$3 expect=$4
  case=$1 failed=0
  shift 4
  rm -f out.* bands.* whole.*
  rm -f trace.txt
  FXHOST_TRACE=trace.txt wine "$fx" "$@" "$input" "out.$ext" </dev/null >bands.out 2>bands.err
  local bstatus=$?
  [ -f "out.$ext" ] && mv "out.$ext" "bands.$ext"
  touch trace.txt
  FXHOST_WHOLE_IMAGE=1 wine "$fx" "$@" "$input" "out.$ext" </dev/null >whole.out 2>whole.err
  local wstatus=$?
  [ -f "out.$ext" ] && mv "out.$ext" "whole.$ext"
  cp bands.err err.txt
  if [ "${path:-bands}" = whole ]; then
    grep -q '^fxhost trace: decode' trace.txt || fail "the run did not take the whole-image path"
  else
    grep -q '^fxhost trace: header' trace.txt || fail "the run did not go through the bands"
  fi
  [ "$bstatus" = "$expect" ] || fail "exit status $bstatus in bands, expected $expect"
  [ "$wstatus" = "$expect" ] || fail "exit status $wstatus whole, expected $expect"
  if [ "${bar:-same}" = partial ]; then
    # Damage found while earlier bands may already be mapped: a bar then shows them
    # and the stop; the whole image fails before its effect starts.
    if grep -q '^posterize:' bands.err; then
      grep -q '^posterize: .*stopped$' bands.err || fail "the progress bar did not stop"
    fi
    grep -v '^posterize:' bands.err >bands.msg
    grep -v '^posterize:' whole.err >whole.msg
  else
    cp bands.err bands.msg
    cp whole.err whole.msg
  fi
  cmp -s bands.msg whole.msg || fail "messages differ: $(diff bands.msg whole.msg | head -n 6)"
  cmp -s bands.out whole.out || fail "stdout differs"
  if [ "$expect" = 0 ]; then
    [ -s "bands.$ext" ] || fail "no output in bands"
    cmp -s "bands.$ext" "whole.$ext" || fail "the outputs differ"
    case ${meta:-} in
      kept)
        [ "$(exiftool -s3 -XMP-dc:Title "bands.$ext")" = 'band title' ] || fail "no XMP title"
        exiftool -b -XMP-dc:Description "bands.$ext" | cmp -s - description.txt || fail "no XMP description"
        [ "$(exiftool -s3 -IPTC:Keywords "bands.$ext")" = 'boats, sea' ] || fail "no IPTC keywords"
        ;;
      none) [ -z "$(exiftool -s3 -XMP:all -IPTC:all "bands.$ext")" ] || fail "XMP or IPTC left" ;;
    esac
  else
    [ ! -e "bands.$ext" ] || fail "a failed run left an output"
  fi
  [ -z "$(temps)" ] || fail "temporary files left: $(temps)"
  finish_case
}

bands_case grey_to_jpeg grey.jpg jpg 0 --levels 4
bands_case grey_to_tiff grey.jpg tif 0 --levels 3
bands_case rgb_to_jpeg rgb.jpg jpg 0 --levels 5
bands_case rgb_to_jpeg_quality rgb.jpg jpg 0 --levels 5 --quality 50
bands_case rgb_to_jpeg_stripped rgb.jpg jpg 0 --levels 5 --strip
bands_case rgb_to_tiff rgb.jpg tif 0 --red 2 --green 7 --blue 3
bands_case rgb_to_tiff_quiet rgb.jpg tif 0 --quiet --levels 6
bands_case one_band_444_to_jpeg rgb444.jpg jpg 0 --levels 4
bands_case cmyk_to_tiff cmyk.jpg tif 0 --levels 4
bands_case cmyk_to_jpeg_refused cmyk.jpg jpg 1 --levels 4
bands_case column_to_jpeg column.jpg jpg 0 --levels 2
bands_case row_to_tiff row.jpg tif 0 --levels 2
bar=partial bands_case damaged_to_jpeg cut.jpg jpg 1 --levels 4
bar=partial bands_case damaged_lzw_tiff_to_tiff bad_lzw.tif tif 1 --levels 4
bands_case rgb_tiff_to_tiff rgb.tif tif 0 --levels 4
bands_case rgb_tiff_to_jpeg rgb.tif jpg 0 --levels 4 --quality 80
bands_case grey_lzw_tiff_to_tiff grey.tif tif 0 --levels 3
bands_case cmyk_deflate_tiff_to_tiff cmyk.tif tif 0 --levels 5
path=whole bands_case two_page_tiff_to_tiff two_pages.tif tif 0 --levels 4
path=whole bands_case alpha_png_to_tiff rgba.png tif 0 --levels 4
meta=kept bands_case xmp_iptc_jpeg_to_jpeg meta.jpg jpg 0 --levels 4
meta=kept bands_case xmp_iptc_jpeg_to_tiff meta.jpg tif 0 --levels 4
meta=kept bands_case xmp_iptc_tiff_to_jpeg meta.tif jpg 0 --levels 4
meta=kept bands_case xmp_iptc_tiff_to_tiff meta.tif tif 0 --levels 4
meta=none bands_case xmp_iptc_jpeg_to_jpeg_stripped meta.jpg jpg 0 --levels 4 --strip
meta=none bands_case xmp_iptc_tiff_to_tiff_stripped meta.tif tif 0 --levels 4 --strip
bands_case rgb_to_png rgb.jpg png 0 --levels 4
bands_case grey_to_png_stripped grey.jpg png 0 --levels 3 --strip
bands_case cmyk_tiff_to_png_refused cmyk.tif png 1 --levels 4
bands_case rgb_tiff_to_bmp rgb.tif bmp 0 --levels 4
bands_case grey_to_bmp grey.jpg bmp 0 --levels 5
path=whole bands_case jpeg_stats rgb.jpg jpg 0 --levels 4 --stats
bands_case effect_fails rgb.jpg jpg 1 --effect "$tfx" --parms fail
bands_case effect_refuses rgb.jpg jpg 1 --effect "$tfx" --parms refuse
bands_case effect_crashes rgb.jpg tif 1 --effect "$tfx" --parms crash
bands_case effect_crashes_at_end rgb.jpg jpg 1 --effect "$tfx" --parms crashend
bands_case effect_copies_nothing rgb.jpg tif 0 --effect "$tfx" --parms copy

# Many files at once: each through its own bands, the same files as whole images.
case=batch failed=0
rm -rf bands whole
mkdir bands whole
wine "$fx" --quiet --levels 4 --out-dir bands --jobs 2 grey.jpg rgb.jpg cmyk.jpg --type tif \
  </dev/null >/dev/null 2>err.txt || fail "the batch in bands failed"
FXHOST_WHOLE_IMAGE=1 wine "$fx" --quiet --levels 4 --out-dir whole --jobs 2 grey.jpg rgb.jpg \
  cmyk.jpg --type tif </dev/null >/dev/null 2>>err.txt || fail "the batch of whole images failed"
for f in grey rgb cmyk; do
  cmp -s "bands/$f.tif" "whole/$f.tif" || fail "$f.tif differs"
done
finish_case

# Ctrl+C while a band is in the effect: exit 130, the stop message, no output.
case=ctrl_c_in_a_band failed=0
rm -f out.jpg
wine "$fx" --effect "$tfx" --parms wait rgb.jpg out.jpg </dev/null >/dev/null 2>err.txt &
pid=$!
up=0
for _ in $(seq 1 600); do
  if grep -q 'posterize:' err.txt 2>/dev/null; then up=1; break; fi
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if [ $up = 1 ]; then
  kill -INT "$pid"
  wait "$pid"
  status=$?
  [ "$status" = 130 ] || fail "exit status $status, expected 130"
  grep -q 'stopped by Ctrl+C' err.txt || fail "no stop message"
  [ ! -e out.jpg ] || fail "an output was left"
  [ -z "$(temps)" ] || fail "temporary files left: $(temps)"
else
  fail "the effect never reported progress"
  kill "$pid" 2>/dev/null
fi
finish_case

finish_all
