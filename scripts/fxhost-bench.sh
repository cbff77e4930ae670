#!/usr/bin/env bash
# fxhost against libvips and ImageMagick on the same 24-megapixel files in the same run:
# JPEG to PNG at 4 levels, JPEG to JPEG, TIFF to TIFF, and a batch of 24 12-megapixel
# JPEGs to JPEG 8 at once (fxhost --out-dir --jobs 8 against 8 peer processes at a time
# through xargs -P 8, as GNU parallel -j8 runs them). Medians of N runs of time and
# peak memory (the process's maximum resident set), output sizes, and fxhost's peak
# above its own start-up as a multiple of the image's pixel bytes; and fxhost --help
# after an idle spell of 3 s.
#
#   bash scripts/fxhost-bench.sh BUILD [--runs N]
#
# Installs the peers (libvips-tools, imagemagick) from Debian when they are missing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
shift || true
runs=5
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done

need=()
command -v vips >/dev/null 2>&1 || need+=(libvips-tools)
[ -x /usr/bin/convert ] && /usr/bin/convert -version 2>/dev/null | grep -q ImageMagick || need+=(imagemagick)
command -v /usr/bin/time >/dev/null 2>&1 || need+=(time)
if [ ${#need[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "fxhost-bench: installing ${need[*]}"
  $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi
magick=/usr/bin/convert

. "$here/wine-session.sh"
wine_session_start "$build"
work=$(mktemp -d)
trap 'wine_session_stop; rm -rf "$work"' EXIT
fxhost="$build/bin/fxhost.exe"
win() { winepath -w "$1"; }

# The inputs: the bundled photograph enlarged to 6000 x 4000 with a little noise, as
# a camera's JPEG (quality 90) and an uncompressed TIFF; a tiny JPEG for the start-up
# baseline; the 4-level table (made by fxhost itself from a ramp) through which libvips
# and ImageMagick map the same pixels as the effect.
echo "fxhost-bench: making the 24 MP inputs"
$magick "$here/../samples/astronaut.png" -resize '6000x4000!' -seed 1 -attenuate 0.3 +noise Gaussian \
  -quality 90 "$work/photo.jpg"
vips copy "$work/photo.jpg" "$work/photo.tif"
$magick -size 8x8 xc:gray "$work/tiny.jpg"
vips identity "$work/ramp.png"
wine "$fxhost" --quiet --levels 4 "$(win "$work/ramp.png")" "$(win "$work/lut4.png")"
pixels=$((6000 * 4000 * 3))

# "seconds kilobytes" of one command.
measure() {
  local out=$1
  shift
  rm -f "$out"
  /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null 2>"$work/err" || {
    cat "$work/err" >&2
    exit 1
  }
  cat "$work/time"
}
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# One tool on one case, N times: median seconds, median peak KB, output bytes.
run_tool() {
  local out=$1
  shift
  local i times mems
  : >"$work/t"
  : >"$work/m"
  for i in $(seq 1 "$runs"); do
    read -r s m < <(measure "$out" "$@")
    echo "$s" >>"$work/t"
    echo "$m" >>"$work/m"
  done
  echo "$(median <"$work/t") $(median <"$work/m") $(stat -c %s "$out")"
}

read -r base_s base _ < <(run_tool "$work/tiny.png" wine "$fxhost" --quiet --levels 4 "$(win "$work/tiny.jpg")" "$(win "$work/tiny.png")")

# fxhost --help 3 s after the last wine program ended, N times: the idle spell after
# which a start can wait 10 s for Wine's RPC service; median seconds.
idle_help() {
  local i s
  : >"$work/t"
  for i in $(seq 1 "$runs"); do
    sleep 3
    read -r s _ < <(measure "$work/help.txt" wine "$fxhost" --help)
    echo "$s" >>"$work/t"
  done
  median <"$work/t"
}
idle_help_s=$(idle_help)

printf '\n%-22s %-12s %8s %9s %10s\n' case tool seconds "peak MB" "output MB"
report() {
  local name=$1 tool=$2 s=$3 m=$4 size=$5
  printf '%-22s %-12s %8.2f %9.1f %10.3f\n' "$name" "$tool" "$s" "$(echo "$m / 1024" | bc -l)" \
    "$(echo "$size / 1000000" | bc -l)"
}
summary=()
bench_case() {
  local name=$1 ext=$2 fx_args=$3 vips_cmd=$4 magick_args=$5 input=$6
  local fx vi im
  # shellcheck disable=SC2086
  fx=$(run_tool "$work/fx.$ext" wine "$fxhost" --quiet $fx_args "$(win "$input")" "$(win "$work/fx.$ext")")
  # shellcheck disable=SC2086
  vi=$(run_tool "$work/vips.$ext" $vips_cmd)
  # shellcheck disable=SC2086
  im=$(run_tool "$work/im.$ext" $magick "$input" $magick_args "$work/im.$ext")
  read -r fs fm fz <<<"$fx"
  read -r vs vm vz <<<"$vi"
  read -r is im_ iz <<<"$im"
  report "$name" fxhost "$fs" "$fm" "$fz"
  report "" libvips "$vs" "$vm" "$vz"
  report "" ImageMagick "$is" "$im_" "$iz"
  summary+=("$(printf '%s: time %.2f x libvips, %.2f x ImageMagick; size %.4f x libvips, %.4f x ImageMagick; fxhost peak %.3f x the pixel bytes' \
    "$name" "$(echo "$fs / $vs" | bc -l)" "$(echo "$fs / $is" | bc -l)" \
    "$(echo "$fz / $vz" | bc -l)" "$(echo "$fz / $iz" | bc -l)" \
    "$(echo "($fm - $base) * 1024 / $pixels" | bc -l)")")
}

bench_case "JPEG -> PNG, 4 levels" png "--levels 4" \
  "vips maplut $work/photo.jpg $work/vips.png $work/lut4.png" "$work/lut4.png -interpolate Integer -clut" "$work/photo.jpg"
bench_case "JPEG -> JPEG, 4 levels" jpg "--levels 4 --quality 90" \
  "vips maplut $work/photo.jpg $work/vips.jpg[Q=90] $work/lut4.png" "$work/lut4.png -interpolate Integer -clut -quality 90" "$work/photo.jpg"
bench_case "TIFF -> TIFF, 4 levels" tif "--levels 4" \
  "vips maplut $work/photo.tif $work/vips.tif $work/lut4.png" "$work/lut4.png -interpolate Integer -clut" "$work/photo.tif"

# The batch: 24 copies of one 12 MP photograph, each tool writing into its own folder.
echo "fxhost-bench: making the 24 batch inputs"
mkdir -p "$work/batch" "$work/bo/fx" "$work/bo/vips" "$work/bo/im"
$magick "$here/../samples/astronaut.png" -resize '4243x2828!' -seed 2 -attenuate 0.3 +noise Gaussian \
  -quality 90 "$work/batch/p01.jpg"
for i in $(seq -w 2 24); do cp "$work/batch/p01.jpg" "$work/batch/p$i.jpg"; done
cat >"$work/vips_batch.sh" <<VIPS
cd "$work/batch" && printf '%s\\n' *.jpg | xargs -P 8 -I{} vips maplut {} "$work/bo/vips/{}[Q=90]" "$work/lut4.png"
VIPS
cat >"$work/im_batch.sh" <<MAGICK
cd "$work/batch" && printf '%s\\n' *.jpg | xargs -P 8 -I{} $magick {} "$work/lut4.png" -interpolate Integer -clut -quality 90 "$work/bo/im/{}"
MAGICK
fx=$(run_tool "$work/bo/fx/p01.jpg" wine "$fxhost" --quiet --overwrite --levels 4 --quality 90 \
  --out-dir "$(win "$work/bo/fx")" --jobs 8 "$(win "$work/batch")\\*.jpg")
vi=$(run_tool "$work/bo/vips/p01.jpg" bash "$work/vips_batch.sh")
im=$(run_tool "$work/bo/im/p01.jpg" bash "$work/im_batch.sh")
read -r fs fm fz <<<"$fx"
read -r vs vm vz <<<"$vi"
read -r is im_ iz <<<"$im"
report "24 x 12 MP JPEG, -j8" fxhost "$fs" "$fm" "$fz"
report "" libvips "$vs" "$vm" "$vz"
report "" ImageMagick "$is" "$im_" "$iz"
summary+=("$(printf '24 x 12 MP JPEG -> JPEG, 8 at once: time %.2f x libvips, %.2f x ImageMagick (peak MB: the largest process)' \
  "$(echo "$fs / $vs" | bc -l)" "$(echo "$fs / $is" | bc -l)")")

echo
echo "medians of $runs runs; fxhost on an 8 x 8 JPEG (its start-up under wine) takes $base_s s and peaks at $((base / 1024)) MB"
echo "fxhost --help 3 s after the last wine program ended: $idle_help_s s"
printf '%s\n' "${summary[@]}"
