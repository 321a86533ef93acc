#!/usr/bin/env bash
# Starts the real program on a virtual X display with a picture argument, at
# a display scale (QT_SCALE_FACTOR), clicks commands twice in quick
# succession at the ends of their range, picks the transparent colour from
# the zoomed preview, makes an icon through the menu with real input events
# and checks the written file: it must hold the one entry left, as an
# independent icon reader sees it, and be byte for byte the icon pixmint-cli
# makes of the same picture with the same choices.
# Usage: create_icon_e2e.sh <pixmint> <icon_probe> <pixmint-cli> <scale>
set -euo pipefail

program=$(realpath "$1")
probe=$(realpath "$2")
cli=$(realpath "$3")
scale=$4
here=$(dirname "$(realpath "$0")")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Matters only for a sanitizer build of the program.
export LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
# The user's configuration folder, which must stay empty.
export XDG_CONFIG_HOME="$work/config"
mkdir "$XDG_CONFIG_HOME"

# A copy of the executable keeps Settings.ini out of the build folder.
cp "$program" "$work/pixmint"
mkdir "$work/pictures folder"
picture="$work/pictures folder/source picture.png"
"$probe" make "$picture"

# The whole run is bounded, so a lost window can never hang the suite.
timeout --kill-after=10 150 \
    xvfb-run --auto-servernum --server-args="-screen 0 1600x1200x24" \
    "$here/drive_window.sh" "$work" "$probe" "$scale"

# The pixel whose colour was picked, as drive_window.sh chose it.
read -r keyX keyY <"$work/picked"
"$probe" check "$work/out.ico" "$keyX" "$keyY"
"$cli" create "$work/cli.ico" --size 32 --depth 24 --transparent "$("$probe" color "$keyX" "$keyY")" \
    --tolerance 0 "$picture" >/dev/null
cmp "$work/out.ico" "$work/cli.ico" || { echo "the window's icon is not the CLI's"; exit 1; }
test -f "$work/Settings.ini" || { echo "Settings.ini was not written"; exit 1; }
if [ -n "$(ls -A "$XDG_CONFIG_HOME")" ]; then
    echo "files appeared in the user's configuration folder:"; ls -A "$XDG_CONFIG_HOME"; exit 1
fi
echo "end-to-end icon creation at scale $scale passed"
