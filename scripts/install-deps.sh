#!/usr/bin/env bash
# Installs every Debian package that building, testing and running Pixmint need.
# Safe to run again: apt is only touched when a package is missing.
#   scripts/install-deps.sh          what the build, the tests and the program need
#   scripts/install-deps.sh --fuzz   also clang with libFuzzer, for `make fuzz`
set -euo pipefail

packages=(
  g++ cmake make pkg-config
  qt6-base-dev libgl-dev qt6-translations-l10n
  libpng-dev zlib1g-dev libjpeg62-turbo-dev libtiff-dev libimagequant-dev libwebp-dev liblcms2-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  librsvg2-2 librsvg2-bin librsvg2-dev
  fonts-dejavu-core
  xvfb xauth xdotool
  libx11-dev
  desktop-file-utils appstream dpkg-dev fakeroot lintian file bash-completion
  imagemagick python3-pil icoutils
  wine wine64 gcc-mingw-w64-x86-64-win32
  clang-tidy
  wine gcc-mingw-w64-x86-64
)
if [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
