#!/usr/bin/env bash
# Takes screenshots of the real program on a virtual X display, in English and
# in German, as docs/screenshot-en.png and docs/screenshot-de.png.
#   scripts/screenshot.sh [build folder]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target pixmint
program="$build/bin/pixmint"
settings="$build/bin/Settings.ini"
mkdir -p docs

# The language comes from Settings.ini beside the executable; put back
# whatever was there before.
backup=""
if [ -f "$settings" ]; then
  backup=$(mktemp)
  cp "$settings" "$backup"
fi
restore() {
  if [ -n "$backup" ]; then mv "$backup" "$settings"; else rm -f "$settings"; fi
}
trap restore EXIT

for shot in en:0 de:1; do
  name=${shot%%:*}
  printf 'Language = %s\r\n' "${shot##*:}" > "$settings"
  # The program saves its own window once shown, then ends as if closed.
  PIXMINT_SCREENSHOT="$PWD/docs/screenshot-$name.png" \
    xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24" "$program"
  echo "docs/screenshot-$name.png"
done
