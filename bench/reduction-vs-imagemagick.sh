#!/usr/bin/env bash
# Colour reduction of pixmint-cli (libimagequant) against ImageMagick's
# `convert -colors N`, on twelve pictures drawn by bench/reduction_pictures.cpp
# (synthetic photographs, gradients, logos, a test card, line art), each as
# our own 24-bit image at 32, 48 and 256 pixels, reduced to 256 and 16
# colours, dithered (`-dither FloydSteinberg`) against dithered and flat
# (`+dither`) against flat (`--dither 0`): reduction_quality compares them,
# then reduction_floor times our reduction of a 256 x 256 image against
# libimagequant alone, and ImageMagick's command for the same job is timed
# beside pixmint-cli's.
# Usage: bench/reduction-vs-imagemagick.sh [build folder] [sweep]
#   sweep: also the comparison's summary for a range of libimagequant's
#   settings, the measurement behind the ones pixmint-cli uses.
# Exits 1 when a goal is missed.
set -euo pipefail
build=$(realpath "${1:-build}")
cli="$build/bin/pixmint-cli"
quality="$build/bin/reduction_quality"
floor="$build/bin/reduction_floor"
for program in "$cli" "$quality" "$floor"; do
  [ -x "$program" ] || { echo "No $(basename "$program") in $build/bin; build it first." >&2; exit 2; }
done

# ImageMagick, the timer and jq are only needed for this comparison, so they
# are installed here and not by the project's dependency script.
"$(dirname "$0")"/install-tools.sh imagemagick hyperfine jq
# Debian's own name for ImageMagick's convert, so that no other program
# called convert on the PATH is measured by mistake.
magick=$(command -v convert-im6.q16 || command -v convert)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$quality" pictures "$work"
echo "Tools: $("$magick" -version | head -1); $("$cli" --version)"
for reference in "$work"/*-{32,48,256}.png; do
  for colors in 256 16; do
    base=${reference%.png}-$colors
    # Written as 24-bit PNG, so that no palette of the file format changes them.
    "$magick" "$reference" -dither FloydSteinberg -colors "$colors" "PNG24:$base-dither.png"
    "$magick" "$reference" +dither -colors "$colors" "PNG24:$base-flat.png"
  done
done

status=0
"$quality" compare "$work" || status=1
[ "${2:-}" = sweep ] && "$quality" sweep "$work"
"$floor" || status=1

# The same job as whole commands: a 256 x 256 picture to 256 colours.
cd "$work"
hyperfine --style none --warmup 1 --runs 9 --export-json times.json \
  "$(printf '%q ' "$cli" create out.ico --size 256 --depth 8 photo-landscape-256.png)" \
  "$(printf '%q ' "$magick" photo-landscape-256.png -dither FloydSteinberg -colors 256 PNG24:out.png)" >/dev/null
jq -r '.results | "\(.[0].median) \(.[1].median)"' times.json | awk '{
  printf "Whole commands, photo-landscape at 256 x 256 to 256 colours, medians of 9 runs: "
  printf "pixmint-cli %.0f ms, ImageMagick %.0f ms, ratio %.2f\n", $1 * 1000, $2 * 1000, $1 / $2 }'
exit $status
