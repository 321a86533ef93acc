#!/usr/bin/env bash
# Colour reduction of pixmint-cli against ImageMagick's `convert -colors N`,
# on photographs and drawings that Debian ships as desktop backgrounds
# (bench/reduction_pictures.cpp names them; their packages are installed
# here): each as pixmint-cli's own 24-bit square at 48 and 256 pixels
# reduced to 256 colours and at 32 pixels to 16, dithered
# (`-dither FloydSteinberg`) against dithered and flat (`-dither None`)
# against flat (`--dither 0`). reduction_quality compares them, then
# reduction_floor times our reduction of 256 x 256 images against
# libimagequant alone, and ImageMagick's command for the same job is timed
# beside pixmint-cli's.
# Usage: bench/reduction-vs-imagemagick.sh [build folder] [sweep]
#   sweep: also the comparison's summary for the candidates the reduction
#   was chosen from.
# Exits 1 when a goal is missed.
set -euo pipefail
build=$(realpath "${1:-build}")
cli="$build/bin/pixmint-cli"
quality="$build/bin/reduction_quality"
floor="$build/bin/reduction_floor"
for program in "$cli" "$quality" "$floor"; do
  [ -x "$program" ] || { echo "No $(basename "$program") in $build/bin; build it first." >&2; exit 2; }
done

# ImageMagick, the timer, jq and the pictures are only needed for this
# comparison, so they are installed here and not by the project's
# dependency script.
mapfile -t picture_packages < <("$quality" packages)
"$(dirname "$0")"/install-tools.sh imagemagick hyperfine jq "${picture_packages[@]}"
# Debian's own name for ImageMagick's convert, so that no other program
# called convert on the PATH is measured by mistake.
magick=$(command -v convert-im6.q16 || command -v convert)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$quality" pictures "$work"
echo "Tools: $("$magick" -version | head -1); $("$cli" --version)"
for reference in "$work"/*-{48,256,32}.png; do
  colors=256
  [[ $reference == *-32.png ]] && colors=16
  base=${reference%.png}-$colors
  # Written as 24-bit PNG, so that no palette of the file format changes them.
  "$magick" "$reference" -dither FloydSteinberg -colors "$colors" "PNG24:$base-dither.png"
  "$magick" "$reference" -dither None -colors "$colors" "PNG24:$base-flat.png"
done

status=0
"$quality" compare "$work" || status=1
[ "${2:-}" = sweep ] && "$quality" sweep "$work"
"$floor" || status=1

# The same job as whole commands: a 256 x 256 photograph to 256 colours.
cd "$work"
hyperfine --style none --warmup 1 --runs 9 --export-json times.json \
  "$(printf '%q ' "$cli" create out.ico --size 256 --depth 8 dune-256.png)" \
  "$(printf '%q ' "$magick" dune-256.png -dither FloydSteinberg -colors 256 PNG24:out.png)" >/dev/null
jq -r '.results | "\(.[0].median) \(.[1].median)"' times.json | awk '{
  printf "Whole commands, dune at 256 x 256 to 256 colours, medians of 9 runs: "
  printf "pixmint-cli %.0f ms, ImageMagick %.0f ms, ratio %.2f\n", $1 * 1000, $2 * 1000, $1 / $2 }'
exit $status
