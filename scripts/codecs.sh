#!/usr/bin/env bash
# The image codec libraries fxhost links statically: zlib, libpng, libjpeg-turbo (with
# its SIMD code, assembled by nasm), libtiff, libwebp and giflib, cross-built for i686
# mingw from Debian's source packages, each with its own CMake (giflib, which has only a
# plain Makefile, by compiling its library sources here). Built once per machine into a
# cache outside the repository; a stamp file makes later runs do nothing. With
# --native the same sources are built with the host's compiler instead (CC and CFLAGS
# as given, else cc), for the native build of fxhost's image layer.
#
#   bash scripts/codecs.sh [--native]            build when missing (quiet when present)
#   bash scripts/codecs.sh [--native] --prefix   print the install folder only
#
# POSTER_CODECS (POSTER_CODECS_NATIVE with --native) overrides the install folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

# The upstream versions of Debian 12's source packages; the folder name changes with
# them and with RECIPE (bump it when the build flags below change).
ZLIB_VERSION=1.2.13
PNG_VERSION=1.6.39
JPEG_VERSION=2.1.5
TIFF_VERSION=4.5.0
WEBP_VERSION=1.2.4
GIF_VERSION=5.2.1
RECIPE=1
SUITE=bookworm
cache=${XDG_CACHE_HOME:-$HOME/.cache}/poster
versions=z$ZLIB_VERSION-png$PNG_VERSION-jpeg$JPEG_VERSION-tiff$TIFF_VERSION-webp$WEBP_VERSION-gif$GIF_VERSION-r$RECIPE

native=0
if [ "${1:-}" = "--native" ]; then
  native=1
  shift
fi
if [ $native = 1 ]; then
  # Another compiler or other flags (CC=clang CFLAGS=-m32) get a folder of their own.
  flavour=""
  if [ -n "${CC:-}${CFLAGS:-}" ]; then
    flavour=-$(printf '%s|%s' "${CC:-}" "${CFLAGS:-}" | cksum | cut -d' ' -f1)
  fi
  prefix=${POSTER_CODECS_NATIVE:-$cache/codecs-native-$versions$flavour}
else
  prefix=${POSTER_CODECS:-$cache/codecs-$versions}
fi

if [ "${1:-}" = "--prefix" ]; then
  echo "$prefix"
  exit 0
fi
stamp="$prefix/.complete"
[ -f "$stamp" ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

# apt-get with a wait while another process holds apt's or dpkg's lock.
apt_wait() {
  local try out
  for try in $(seq 1 120); do
    if out=$("$@" 2>&1); then return 0; fi
    if ! grep -qiE 'could not get lock|unable to lock|is another process using it' <<<"$out"; then
      echo "$out" >&2
      return 1
    fi
    [ "$try" = 1 ] && echo "codecs: waiting for apt's lock" >&2
    sleep 5
  done
  echo "$out" >&2
  return 1
}

# One build at a time per machine: a second caller waits, then finds the stamp.
mkdir -p "$cache"
exec 9>"$cache/.codecs.lock"
flock 9
[ -f "$stamp" ] && exit 0
if [ $native = 1 ]; then
  echo "codecs: building zlib, libpng, libjpeg-turbo, libtiff, libwebp and giflib natively from Debian's sources into $prefix"
else
  echo "codecs: building zlib, libpng, libjpeg-turbo, libtiff, libwebp and giflib from Debian's sources into $prefix"
fi

# Sources: a deb-src entry for the suite (the security suite's source files are not
# reachable, hence the /$SUITE pin), and nasm for libjpeg-turbo's SIMD code.
src_list=/etc/apt/sources.list.d/poster-deb-src.sources
if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
  $SUDO tee "$src_list" >/dev/null <<EOF
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $SUITE
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  apt_wait $SUDO apt-get update -qq
fi
need=()
command -v nasm >/dev/null 2>&1 || need+=(nasm)
command -v dpkg-source >/dev/null 2>&1 || need+=(dpkg-dev)
if [ ${#need[@]} -gt 0 ]; then
  apt_wait env DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}"
fi

work=$(mktemp -d "$cache/work.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
if ! apt_wait apt-get source -qq "zlib/$SUITE" "libpng1.6/$SUITE" "libjpeg-turbo/$SUITE" "tiff/$SUITE" "libwebp/$SUITE" "giflib/$SUITE"; then
  # A package list older than the deb-src entry: read it once more.
  apt_wait $SUDO apt-get update -qq
  apt_wait apt-get source -qq "zlib/$SUITE" "libpng1.6/$SUITE" "libjpeg-turbo/$SUITE" "tiff/$SUITE" "libwebp/$SUITE" "giflib/$SUITE"
fi
source_dir() {
  local dir
  dir=$(find . -maxdepth 1 -type d -name "$1-$2*" | head -n 1)
  if [ -z "$dir" ]; then
    echo "codecs: Debian's $1 source is not version $2 (found: $(ls -d */ | tr '\n' ' '))" >&2
    exit 1
  fi
  echo "$work/${dir#./}"
}
zlib_src=$(source_dir zlib "$ZLIB_VERSION")
png_src=$(source_dir libpng1.6 "$PNG_VERSION")
jpeg_src=$(source_dir libjpeg-turbo "$JPEG_VERSION")
tiff_src=$(source_dir tiff "$TIFF_VERSION")
webp_src=$(source_dir libwebp "$WEBP_VERSION")
gif_src=$(source_dir giflib "$GIF_VERSION")

stage="$prefix.partial"
rm -rf "$stage"
mkdir -p "$stage/lib" "$stage/include"
jobs=$(nproc)
common=(-G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$stage")
if [ $native = 1 ]; then
  # The host's compiler; position-independent, as the host's executables are. The
  # install folder is searched before the system's own libraries, and its libraries
  # go into lib/ (not lib64/; libjpeg-turbo takes the folder only as a full path).
  common+=(-DCMAKE_POSITION_INDEPENDENT_CODE=ON -DCMAKE_PREFIX_PATH="$stage"
           -DCMAKE_INSTALL_LIBDIR="$stage/lib")
  simd=(-DWITH_SIMD=ON -DREQUIRE_SIMD=OFF)
  # 32-bit code on a 64-bit host (CFLAGS=-m32, the fuzz build): the host's own 64-bit
  # libraries (libm) must not be found; the compiler finds the 32-bit ones itself.
  case " ${CFLAGS:-} " in
    *" -m32 "*) common+=(-DCMAKE_IGNORE_PATH="/lib/x86_64-linux-gnu;/usr/lib/x86_64-linux-gnu") ;;
  esac
else
  # The project's cross toolchain, with the install folder searched before the
  # toolchain's own root.
  cat >"$work/toolchain.cmake" <<EOF
include($here/../cmake/toolchain-i686-mingw.cmake)
set(CMAKE_FIND_ROOT_PATH $stage /usr/i686-w64-mingw32)
EOF
  common+=(-DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" -DCMAKE_POSITION_INDEPENDENT_CODE=OFF)
  simd=(-DWITH_SIMD=ON -DREQUIRE_SIMD=ON)
fi
log="$work/build.log"
run() {
  if ! "$@" >>"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "codecs: failed: $*" >&2
    exit 1
  fi
}

# zlib: only the static library (Debian's tarball lacks the DLL's resource file).
# Outside mingw its CMake lists that file even so: an empty stand-in, which no rule
# compiles on the host, lets it configure.
if [ $native = 1 ] && [ ! -f "$zlib_src/win32/zlib1.rc" ]; then
  mkdir -p "$zlib_src/win32"
  : >"$zlib_src/win32/zlib1.rc"
fi
run cmake -S "$zlib_src" -B "$work/zlib" "${common[@]}"
run cmake --build "$work/zlib" --target zlibstatic -j "$jobs"
# The static library is libzlibstatic.a for mingw, libz.a for the host.
if [ -f "$work/zlib/libzlibstatic.a" ]; then
  cp "$work/zlib/libzlibstatic.a" "$stage/lib/libz.a"
else
  cp "$work/zlib/libz.a" "$stage/lib/libz.a"
fi
cp "$zlib_src/zlib.h" "$work/zlib/zconf.h" "$stage/include/"
zlib=(-DZLIB_LIBRARY="$stage/lib/libz.a" -DZLIB_INCLUDE_DIR="$stage/include")

run cmake -S "$jpeg_src" -B "$work/jpeg" "${common[@]}" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
  -DWITH_TURBOJPEG=OFF "${simd[@]}" -DWITH_JPEG8=OFF
run cmake --build "$work/jpeg" -j "$jobs"
run cmake --install "$work/jpeg"
jpeg=(-DJPEG_LIBRARY="$stage/lib/libjpeg.a" -DJPEG_INCLUDE_DIR="$stage/include")

run cmake -S "$png_src" -B "$work/png" "${common[@]}" "${zlib[@]}" -DPNG_SHARED=OFF -DPNG_STATIC=ON \
  -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
run cmake --build "$work/png" -j "$jobs"
run cmake --install "$work/png"

run cmake -S "$tiff_src" -B "$work/tiff" "${common[@]}" "${zlib[@]}" "${jpeg[@]}" \
  -DBUILD_SHARED_LIBS=OFF -Dtiff-tools=OFF -Dtiff-tests=OFF -Dtiff-contrib=OFF -Dtiff-docs=OFF \
  -Dtiff-opengl=OFF -Dcxx=OFF -Dzlib=ON -Djpeg=ON -Dold-jpeg=ON -Djpeg12=OFF -Dpixarlog=OFF \
  -Dlibdeflate=OFF -Dlzma=OFF -Dzstd=OFF -Dwebp=OFF -Djbig=OFF -Dlerc=OFF
run cmake --build "$work/tiff" -j "$jobs"
run cmake --install "$work/tiff"

# libwebp: the codec and its mux and demux libraries (metadata chunks, animation), none
# of its tools; single-threaded, so that it needs no thread library.
run cmake -S "$webp_src" -B "$work/webp" "${common[@]}" -DBUILD_SHARED_LIBS=OFF -DWEBP_BUILD_ANIM_UTILS=OFF \
  -DWEBP_BUILD_CWEBP=OFF -DWEBP_BUILD_DWEBP=OFF -DWEBP_BUILD_GIF2WEBP=OFF -DWEBP_BUILD_IMG2WEBP=OFF \
  -DWEBP_BUILD_VWEBP=OFF -DWEBP_BUILD_WEBPINFO=OFF -DWEBP_BUILD_WEBPMUX=OFF -DWEBP_BUILD_EXTRAS=OFF \
  -DWEBP_USE_THREAD=OFF
run cmake --build "$work/webp" -j "$jobs"
run cmake --install "$work/webp"

# giflib: a plain Makefile and no CMake; its library sources (the Makefile's SOURCES)
# compiled with the same compiler and flags as the others and archived as libgif.a.
if [ $native = 1 ]; then
  gif_cc=(${CC:-cc} ${CFLAGS:-} -fPIC)
  gif_ar=ar
else
  gif_cc=(i686-w64-mingw32-gcc-posix)
  gif_ar=i686-w64-mingw32-ar
fi
mkdir -p "$work/gif"
gif_objects=()
for source in dgif_lib egif_lib gifalloc gif_err gif_font gif_hash openbsd-reallocarray quantize; do
  run "${gif_cc[@]}" -std=gnu99 -O2 -DNDEBUG -Wall -c "$gif_src/$source.c" -o "$work/gif/$source.o"
  gif_objects+=("$work/gif/$source.o")
done
run "$gif_ar" rcs "$stage/lib/libgif.a" "${gif_objects[@]}"
cp "$gif_src/gif_lib.h" "$stage/include/"

for lib in libz.a libpng16.a libjpeg.a libtiff.a libwebp.a libwebpmux.a libwebpdemux.a libgif.a; do
  [ -f "$stage/lib/$lib" ] || { echo "codecs: $lib was not built" >&2; exit 1; }
done
# What went in, for anyone who asks later.
for d in "$zlib_src" "$png_src" "$jpeg_src" "$tiff_src" "$webp_src" "$gif_src"; do
  (cd "$d" && echo "$(basename "$d"): $(dpkg-parsechangelog -S Source) $(dpkg-parsechangelog -S Version)")
done >"$stage/SOURCES"
rm -rf "$prefix"
mv "$stage" "$prefix"
touch "$prefix/.complete"
echo "codecs: done ($prefix)"
