#!/usr/bin/env bash
# Makes the program's own icon with every size Windows 11 asks for, from the
# PNG icons the build makes for the desktop, and its review sheet as
# docs/review-sheet.png: the hand-drawn sizes as they are, the others
# resampled from the 256 x 256 one.
#   scripts/review-sheet.sh [build folder]   (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-build}")
cli="$build/bin/pixmint-cli"
theme="$build/share/icons/hicolor"
[ -x "$cli" ] || { echo "No pixmint-cli in $build/bin; build it first." >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
png() { echo "$theme/$1x$1/apps/org.pixmint.Pixmint.png"; }
"$cli" create "$work/pixmint.ico" --size 16 "$(png 16)" --size 20 "$(png 256)" --size 24 "$(png 24)" \
  --size 30 "$(png 256)" --size 32 "$(png 32)" --size 36-40 "$(png 256)" --size 48 "$(png 48)" --size 60 "$(png 256)" \
  --size 64 "$(png 64)" --size 72-256 "$(png 256)"
"$cli" check --strict "$work/pixmint.ico"
"$cli" sheet "$work/pixmint.ico" "$root/docs/review-sheet.png"
