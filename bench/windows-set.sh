#!/usr/bin/env bash
# The figures of the Windows 11 set in one run:
# - the 14-size icon from a 4000 x 3000 JPEG (made here as
#   bench/cli-vs-imagemagick.sh makes it): pixmint-cli's default against
#   ImageMagick's auto-resize to the same sizes, goal at most 0.05 x;
# - from the bench's three SVGs, bench/svg-vs-pipeline.sh: against
#   rsvg-convert once per size plus combining (goal 0.5 x) and librsvg alone
#   drawing the 14 sizes (goal 1.3 x in processor time);
# - the bytes of the 14-size icons of the JPEG, its PNG and the SVGs beside
#   those of the old default of seven sizes (16, 24, 32, 48, 64, 128, 256),
#   stored as today (PNG from 64 up) and as the old default stored them
#   (PNG for 256 alone).
# Usage: bench/windows-set.sh [build folder] [runs]
# Exits 1 when the JPEG's goal is missed.
set -euo pipefail
bench=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:-build}")
runs=${2:-9}
cli="$build/bin/pixmint-cli"
[ -x "$cli" ] || { echo "No pixmint-cli in $build/bin; build it first." >&2; exit 2; }
"$bench"/install-tools.sh imagemagick librsvg2-bin hyperfine jq
magick=$(command -v convert-im6.q16 || command -v convert)
sizes=256,96,80,72,64,60,48,40,36,32,30,24,20,16
old=16,24,32,48,64,128,256

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$magick" -size 4000x3000 -seed 7 plasma:fractal -depth 8 picture.png
"$magick" picture.png -quality 90 picture.jpg
"$build/bin/svg_render_timing" --write .

hyperfine --style none --warmup 1 --runs "$runs" --export-json times.json \
  "$(printf '%q ' "$cli" create pixmint.ico picture.jpg)" \
  "$(printf '%q ' "$magick" picture.jpg -define "icon:auto-resize=$sizes" magick.ico)" >/dev/null
read -r ours theirs < <(jq -r '[.results[].median] | @tsv' times.json)
ratio=$(awk -v a="$ours" -v b="$theirs" 'BEGIN {printf "%.3f", a / b}')
status=0
awk -v r="$ratio" 'BEGIN {exit !(r > 0.05)}' && status=1
printf 'JPEG, 14 sizes: pixmint-cli %.3f s, ImageMagick %.3f s: %s x (goal 0.05)\n' "$ours" "$theirs" "$ratio"

echo "== SVG icons of 14 sizes"
"$bench"/svg-vs-pipeline.sh "$build" "$runs"

echo "== bytes: the 14 sizes against the old seven"
for picture in picture.jpg picture.png simple.svg medium.svg complex.svg; do
  "$cli" create set.ico "$picture"
  "$cli" create seven.ico --size "$old" "$picture"
  "$cli" create old.ico --bmp --size 16,24,32,48,64,128 "$picture" --png --size 256 "$picture"
  printf '%-12s %8d bytes, old seven %8d bytes, stored as before %8d bytes\n' "$picture" "$(stat -c %s set.ico)" \
    "$(stat -c %s seven.ico)" "$(stat -c %s old.ico)"
done
exit $status
