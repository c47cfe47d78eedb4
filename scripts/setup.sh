#!/usr/bin/env bash
# Installs every Debian package the builds and tests need. Idempotent: when
# everything is present it only checks and returns.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev libssl-dev zlib1g-dev libdeflate-dev googletest python3 openssl
  g++-mingw-w64-i686-posix libz-mingw-w64-dev libgcrypt-mingw-w64-dev
  wine wine32:i386 xvfb xauth x11-utils x11-xserver-utils xdotool imagemagick tinyproxy osslsigncode
  fonts-wqy-microhei
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $sudo dpkg --add-architecture i386
fi
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
