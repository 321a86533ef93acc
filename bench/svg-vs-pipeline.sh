#!/usr/bin/env bash
# What an icon from an SVG costs today, on the bench's three SVGs (a flat
# logo, a shaded icon, a detailed icon with gradients, a mask and blurs):
# - ImageMagick alone: `convert -background none logo.svg -define
#   icon:auto-resize=SIZES app.ico`, SIZES the 14 Windows asks for;
# - the usual two-step pipeline: rsvg-convert once per size, then
#   ImageMagick combining the 14 PNG files into one icon;
# - the floor: librsvg alone parsing the file once and drawing the 14
#   sizes (svg_render_floor);
# beside them pixmint-cli's `create app.ico logo.svg`, which makes those 14
# sizes, with the goals of at most 0.5 x the pipeline's time and 1.3 x the
# floor's. The floor is also
# compared in processor time (user + system, the drawing child's included),
# which other work on a shared machine stretches less than the wall time.
# Usage: bench/svg-vs-pipeline.sh [build folder] [runs]
set -euo pipefail
build=$(realpath "${1:-build}")
runs=${2:-10}
floor="$build/bin/svg_render_floor"
pictures="$build/bin/svg_render_timing"
cli="$build/bin/pixmint-cli"
for program in "$floor" "$pictures" "$cli"; do
  [ -x "$program" ] || { echo "No $(basename "$program") in $build/bin; build it first." >&2; exit 2; }
done
# Only this comparison needs the tools, so they are installed here.
"$(dirname "$0")"/install-tools.sh imagemagick librsvg2-bin hyperfine jq
magick=$(command -v convert-im6.q16 || command -v convert)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$pictures" --write .
cat > pipeline.sh <<'PIPELINE'
#!/usr/bin/env bash
# rsvg-convert once per size, then the PNG files combined into one icon.
set -euo pipefail
pngs=()
for size in 16 20 24 30 32 36 40 48 60 64 72 80 96 256; do
  rsvg-convert -w "$size" -h "$size" "$1" -o "icon-$size.png"
  pngs+=("icon-$size.png")
done
"$2" "${pngs[@]}" pipeline.ico
PIPELINE
chmod +x pipeline.sh
echo "Tools: $("$magick" -version | head -1); $(rsvg-convert --version); $(hyperfine --version)"

printf '%-8s %16s %14s %10s %16s %14s %14s %14s %14s\n' picture "ImageMagick ms" "pipeline ms" "floor ms" "pixmint-cli ms" \
  "x ImageMagick" "x pipeline" "x floor" "x floor CPU"
for picture in simple medium complex; do
  hyperfine --style none --warmup 1 --runs "$runs" --export-json times.json \
    "$(printf '%q ' "$magick" -background none "$picture.svg" -define icon:auto-resize=256,96,80,72,64,60,48,40,36,32,30,24,20,16 magick.ico)" \
    "$(printf '%q ' ./pipeline.sh "$picture.svg" "$magick")" \
    "$(printf '%q ' "$floor" "$picture.svg")" \
    "$(printf '%q ' "$cli" create pixmint.ico "$picture.svg")" >/dev/null 2>&1
  read -r magick_ms pipeline_ms floor_ms cli_ms floor_cpu cli_cpu < <(jq -r \
    '[.results[] | .median * 1000] + [.results[2:][] | (.user + .system) * 1000] | @tsv' times.json)
  printf '%-8s %16.1f %14.1f %10.1f %16.1f %14.2f %14.2f %14.2f %14.2f\n' "$picture" "$magick_ms" "$pipeline_ms" "$floor_ms" \
    "$cli_ms" "$(echo "$cli_ms / $magick_ms" | bc -l)" "$(echo "$cli_ms / $pipeline_ms" | bc -l)" "$(echo "$cli_ms / $floor_ms" | bc -l)" \
    "$(echo "$cli_cpu / $floor_cpu" | bc -l)"
done
echo "Medians of $runs runs each."
