#!/usr/bin/env bash
# Installs everything the build and the test run need on a Debian 12 machine.
# Idempotent: does nothing when every tool is already there.
set -euo pipefail

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

need=()
have() { command -v "$1" >/dev/null 2>&1; }
have i686-w64-mingw32-g++-posix || need+=(g++-mingw-w64-i686)
have g++                        || need+=(g++)
have cmake                      || need+=(cmake)
have wine                       || need+=(wine)
dpkg -s wine32:i386 >/dev/null 2>&1 || need+=(wine32:i386)
have Xvfb                       || need+=(xvfb)
have xauth                      || need+=(xauth)
have xdotool                    || need+=(xdotool)
have xwd                        || need+=(x11-apps)
[ -x /usr/bin/convert ] && /usr/bin/convert -version >/dev/null 2>&1 || need+=(imagemagick)
[ -f /usr/src/googletest/CMakeLists.txt ] || need+=(googletest)
have zip                        || need+=(zip)
have unzip                      || need+=(unzip)
dpkg -s locales >/dev/null 2>&1 || need+=(locales)
# exiftool: the tests check fxhost's XMP and IPTC against what it writes and reads.
have exiftool                   || need+=(libimage-exiftool-perl)

if [ ${#need[@]} -gt 0 ]; then
  echo "setup: installing ${need[*]}"
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $SUDO dpkg --add-architecture i386
  fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

# The double-byte ANSI code page (932) comes from the Japanese locale.
if ! locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$'; then
  echo "setup: generating ja_JP.UTF-8"
  if [ -f /etc/locale.gen ] && grep -q 'ja_JP.UTF-8' /etc/locale.gen; then
    $SUDO sed -i 's/^# *\(ja_JP.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  else
    echo 'ja_JP.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  fi
  $SUDO locale-gen >/dev/null
fi

# fxhost's image codec libraries, built once per machine from Debian's sources: for
# fxhost itself, and natively for the native build of its image layer.
bash "$(dirname "$0")/codecs.sh"
bash "$(dirname "$0")/codecs.sh" --native
exit 0
