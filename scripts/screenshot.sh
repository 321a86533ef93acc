#!/usr/bin/env bash
# Takes screenshots of the real program on a virtual X display, in English and
# in German, as docs/screenshot-en.png and docs/screenshot-de.png.
#   scripts/screenshot.sh [build folder]   (default: build)
set -euo pipefail

# Inside the virtual display (the script calls itself so): start the program
# given, wait for its window, save it as the PNG given, close it.
if [ "${1:-}" = "--grab" ]; then
  "$2" &
  pid=$!
  window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Pixmint$' | head -n 1)
  sleep 1
  import -window "$window" "$3"
  kill "$pid"
  wait "$pid" || true
  exit 0
fi

cd "$(dirname "$0")/.."
self="$PWD/scripts/screenshot.sh"
build=${1:-build}

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target pixmint
program="$(realpath "$build")/bin/pixmint"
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

# The window is grabbed from outside, as any screenshot tool would, with
# ImageMagick's import; it is only needed here, so it is installed here.
if ! command -v import >/dev/null; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends imagemagick
fi

for shot in en:0 de:1; do
  name=${shot%%:*}
  printf 'Language = %s\r\n' "${shot##*:}" > "$settings"
  xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24" "$self" --grab "$program" "$PWD/docs/screenshot-$name.png"
  echo "docs/screenshot-$name.png"
done
