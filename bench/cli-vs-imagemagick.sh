#!/usr/bin/env bash
# Wall time and peak memory of `pixmint-cli create` against the ImageMagick
# command a user would otherwise run, on a 4000 x 3000 JPEG and PNG made here.
# Usage: bench/cli-vs-imagemagick.sh [build folder] [runs]
# Two comparisons per picture:
# - classic icon: `--size 128,64,48,32,16 --depth 24` against ImageMagick's auto-resize
#   to the same sizes. Goals: at most 0.05 x ImageMagick's time for the JPEG,
#   0.25 x for the PNG, and for the PNG a peak memory of at most its raster
#   (36 MB) + 10 MB.
# - modern icon: pixmint-cli's `--preset windows` (the 14 sizes Windows 11
#   asks for, 16 to 256 at 32 bits, those from 64 up as PNG) against
#   auto-resize to the same sizes. Goals: at most 0.15 x the time for the JPEG, 0.3 x for the PNG,
#   less peak memory and a smaller file.
# The library alone decoding the file is timed as well: libpng for the PNG
# (png_decode_floor), libjpeg at the half-size DCT scale pixmint-cli decodes
# this JPEG at (jpeg_decode_floor; a quarter would be 1000 x 750, short of
# the 768-pixel working original). No loader can be faster, so pixmint-cli's
# time over it is the cost of everything we add.
# Exits 1 when a goal is missed.
set -euo pipefail
build=$(realpath "${1:-build}")
runs=${2:-5}
cli="$build/bin/pixmint-cli"
png_floor="$build/bin/png_decode_floor"
jpeg_floor="$build/bin/jpeg_decode_floor"
for program in "$cli" "$png_floor" "$jpeg_floor"; do
  [ -x "$program" ] || { echo "No $(basename "$program") in $build/bin; build it first." >&2; exit 2; }
done

# The tools are only needed for this comparison, so they are installed here
# and not by the project's dependency script.
"$(dirname "$0")"/install-tools.sh imagemagick hyperfine time jq
# Debian's own name for ImageMagick's convert, so that no other program
# called convert on the PATH is measured by mistake.
magick=$(command -v convert-im6.q16 || command -v convert)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# A plasma fractal has the fine detail and smooth shading of a photograph,
# so neither decoder gets an unusually easy picture.
"$magick" -size 4000x3000 -seed 7 plasma:fractal -depth 8 picture.png
"$magick" picture.png -quality 90 picture.jpg
echo "Pictures: $(ls -l picture.png picture.jpg | awk '{print $5, $9}' | paste -sd ' ')"
echo "Tools: $("$magick" -version | head -1); $(hyperfine --version); $("$cli" --version)"
raster_kib=$((4000 * 3000 * 3 / 1024))

median() { sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }

# Median peak resident memory in KiB over the runs.
peak_memory() {
  for _ in $(seq "$runs"); do
    /usr/bin/time -f '%M' -o rss.txt "$@" >/dev/null 2>&1
    cat rss.txt
  done | median
}

# Median wall time and mean processor time (user + system) in seconds of
# each given command, one command per line. The processor time shows what a
# run costs when other work on the machine stretches the wall time.
median_times() {
  hyperfine --style none --warmup 1 --runs "$runs" --export-json times.json "$@" >/dev/null
  jq -r '.results[] | "\(.median) \(.user + .system)"' times.json
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.3f", a / b}'; }
above() { awk -v a="$1" -v b="$2" 'BEGIN {exit !(a > b)}'; }

status=0
# compare FORMAT NAME TIME_LIMIT PIXMINT_OPTIONS IMAGEMAGICK_SIZES
compare() {
  local format=$1 name=$2 limit=$3 options=$4 sizes=$5
  local pixmint imagemagick
  pixmint=("$cli" create pixmint.ico $options "picture.$format")
  imagemagick=("$magick" "picture.$format" -define "icon:auto-resize=$sizes" magick.ico)
  local commands=("$(printf '%q ' "${pixmint[@]}")" "$(printf '%q ' "${imagemagick[@]}")")
  local floor=("$png_floor" picture.png) floor_name="libpng alone"
  [ "$format" = jpg ] && floor=("$jpeg_floor" picture.jpg 4) floor_name="libjpeg alone at 1/2"
  commands+=("$(printf '%q ' "${floor[@]}")")
  local times=() cpu=() wall processor
  while read -r wall processor; do
    times+=("$wall")
    cpu+=("$processor")
  done < <(median_times "${commands[@]}")
  local pixmint_rss magick_rss
  pixmint_rss=$(peak_memory "${pixmint[@]}")
  magick_rss=$(peak_memory "${imagemagick[@]}")
  local time_ratio memory_ratio pixmint_bytes magick_bytes
  time_ratio=$(ratio "${times[0]}" "${times[1]}")
  memory_ratio=$(ratio "$pixmint_rss" "$magick_rss")
  pixmint_bytes=$(stat -c %s pixmint.ico)
  magick_bytes=$(stat -c %s magick.ico)
  local verdict=ok
  above "$time_ratio" "$limit" && verdict="FAILED (time)"
  if [ "$name" = classic ]; then
    [ "$format" = png ] && [ "$pixmint_rss" -gt $((raster_kib + 10 * 1000 * 1000 / 1024)) ] && verdict="FAILED (memory)"
  else
    { [ "$pixmint_rss" -ge "$magick_rss" ] || [ "$pixmint_bytes" -ge "$magick_bytes" ]; } && verdict="FAILED (memory or file)"
  fi
  [ "$verdict" = ok ] || status=1
  printf '%s %s: pixmint-cli %.3f s (processor %.3f s), %d MiB, %d bytes; ImageMagick %.3f s (processor %.3f s), %d MiB, %d bytes; time ratio %s (goal %s), memory ratio %s' \
    "${format^^}" "$name" "${times[0]}" "${cpu[0]}" $((pixmint_rss / 1024)) "$pixmint_bytes" "${times[1]}" "${cpu[1]}" \
    $((magick_rss / 1024)) "$magick_bytes" "$time_ratio" "$limit" "$memory_ratio"
  printf '; %s %.3f s (processor %.3f s), pixmint-cli / %s %s (processor %s)' "$floor_name" \
    "${times[2]}" "${cpu[2]}" "$floor_name" "$(ratio "${times[0]}" "${times[2]}")" "$(ratio "${cpu[0]}" "${cpu[2]}")"
  printf ': %s\n' "$verdict"
}

compare jpg classic 0.05 "--size 128,64,48,32,16 --depth 24" 128,64,48,32,16
compare png classic 0.25 "--size 128,64,48,32,16 --depth 24" 128,64,48,32,16
compare jpg modern 0.15 "--preset windows" 256,96,80,72,64,60,48,40,36,32,30,24,20,16
compare png modern 0.3 "--preset windows" 256,96,80,72,64,60,48,40,36,32,30,24,20,16
echo "Medians of $runs runs each; the raster of either picture is $((4000 * 3000 * 3 / 1000000)) MB."
exit $status
