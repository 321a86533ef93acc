#!/usr/bin/env bash
# Takes screenshots of the real program at work on a virtual X display, in
# English and in German, as docs/screenshot-en.png and docs/screenshot-de.png:
# a picture loaded, transparency on with a colour picked from the preview and
# a tolerance, and the preview zoomed to 800 %.
#   scripts/screenshot.sh [build folder]   (default: build)
set -euo pipefail

# Inside the virtual display (the script calls itself so): start the program
# given on the picture given, work with it as a user would, save the window
# as the PNG given, close it.
if [ "${1:-}" = "--grab" ]; then
  program=$2 shot=$3 probe=$4 picture=$5
  "$program" "$picture" &
  pid=$!
  window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Pixmint$' | head -n 1)
  sleep 1
  # The picture shows unzoomed at (324, 297) of the client area below the
  # menu bar; every click below counts from that area's top-left corner.
  read -r pictureX pictureY < <("$probe" locate 1)
  originX=$((pictureX - 324)) originY=$((pictureY - 297))
  read -r -a buttons < <("$probe" toolbar)
  clickAt() { xdotool mousemove $((originX + $1)) $((originY + $2)) click 1; sleep 0.3; }
  clickAt 32 227                # Transparent Image
  clickAt 170 308               # the slider's right end: tolerance up a step ...
  clickAt 170 308               # ... and another
  clickAt 138 395               # pick from the preview ...
  clickAt $((324 + 21)) $((297 + 9)) # ... the colour of pixel (21, 9)
  for _ in 1 2 3 4; do clickAt "${buttons[8]}" "${buttons[9]}"; done # Zoom + up to 800 %
  xdotool mousemove 0 0
  sleep 0.5
  import -window "$window" "$shot"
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
# The probe of the end-to-end test makes the picture and finds it on screen.
cmake --build "$build" --target pixmint icon_probe
program="$(realpath "$build")/bin/pixmint"
probe="$(realpath "$build")/bin/icon_probe"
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
picture=$(mktemp --suffix=.png)
trap 'restore; rm -f "$picture"' EXIT
"$probe" make "$picture"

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
  xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24" "$self" --grab "$program" "$PWD/docs/screenshot-$name.png" "$probe" "$picture"
  echo "docs/screenshot-$name.png"
done
