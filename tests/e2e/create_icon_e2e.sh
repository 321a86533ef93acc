#!/usr/bin/env bash
# Starts the real program on a virtual X display with a picture argument,
# clicks commands twice in quick succession at the ends of their range, makes
# an icon through the menu with real input events and checks the written
# file, which must hold the one entry left, with an independent icon reader.
# Usage: create_icon_e2e.sh <pixmint executable> <icon_probe executable>
set -euo pipefail

program=$(realpath "$1")
probe=$(realpath "$2")
here=$(dirname "$(realpath "$0")")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Matters only for a sanitizer build of the program.
export LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

# A copy of the executable keeps Settings.ini out of the build folder.
cp "$program" "$work/pixmint"
mkdir "$work/pictures folder"
"$probe" make "$work/pictures folder/source picture.png"

# The whole run is bounded, so a lost window can never hang the suite.
timeout --kill-after=10 150 \
    xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24" \
    "$here/drive_window.sh" "$work" "$probe"

"$probe" check "$work/out.ico"
test -f "$work/Settings.ini" || { echo "Settings.ini was not written"; exit 1; }
echo "end-to-end icon creation passed"
