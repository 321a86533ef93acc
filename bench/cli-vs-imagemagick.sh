#!/usr/bin/env bash
# Wall time and peak memory of `pixmint-cli create` against the ImageMagick
# command a user would otherwise run, on a 4000 x 3000 JPEG and PNG made here.
# Usage: bench/cli-vs-imagemagick.sh [build folder] [runs]
# Both make a modern Windows icon: pixmint-cli's `--preset windows` (16, 24,
# 32, 48, 64 and 256 at 32 bits, the 256 as PNG) against ImageMagick's
# auto-resize to 256, 128, 64, 48, 32 and 16.
# Exits 1 when pixmint-cli needs more than 0.15 x ImageMagick's time for the
# JPEG, 0.3 x for the PNG, not less peak memory, or writes a bigger file.
set -euo pipefail
build=$(realpath "${1:-build}")
runs=${2:-10}
cli="$build/bin/pixmint-cli"
[ -x "$cli" ] || { echo "No pixmint-cli in $build/bin; build it first." >&2; exit 2; }

# The tools are only needed for this comparison, so they are installed here
# and not by the project's dependency script.
missing=()
for p in imagemagick hyperfine time jq; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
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

median() { sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }

# Median peak resident memory in KiB over the runs.
peak_memory() {
  for _ in $(seq "$runs"); do
    /usr/bin/time -f '%M' -o rss.txt "$@" >/dev/null 2>&1
    cat rss.txt
  done | median
}

status=0
for format in jpg png; do
  limit=$([ "$format" = jpg ] && echo 0.15 || echo 0.3)
  pixmint=("$cli" create pixmint.ico --preset windows "picture.$format")
  imagemagick=("$magick" "picture.$format" -define icon:auto-resize=256,128,64,48,32,16 magick.ico)
  hyperfine --style basic --warmup 1 --runs "$runs" --export-json "times-$format.json" \
    -n pixmint-cli "$(printf '%q ' "${pixmint[@]}")" -n imagemagick "$(printf '%q ' "${imagemagick[@]}")" >/dev/null
  read -r pixmint_time magick_time < <(jq -r '[.results[].median] | @tsv' "times-$format.json")
  pixmint_rss=$(peak_memory "${pixmint[@]}")
  magick_rss=$(peak_memory "${imagemagick[@]}")
  time_ratio=$(awk -v a="$pixmint_time" -v b="$magick_time" 'BEGIN {printf "%.3f", a / b}')
  memory_ratio=$(awk -v a="$pixmint_rss" -v b="$magick_rss" 'BEGIN {printf "%.3f", a / b}')
  pixmint_bytes=$(stat -c %s pixmint.ico)
  magick_bytes=$(stat -c %s magick.ico)
  verdict=ok
  if awk -v r="$time_ratio" -v l="$limit" 'BEGIN {exit !(r > l)}' || [ "$pixmint_rss" -ge "$magick_rss" ] ||
     [ "$pixmint_bytes" -ge "$magick_bytes" ]; then
    verdict=FAILED
    status=1
  fi
  printf '%s: pixmint-cli %.3f s, %d MiB, %d bytes; ImageMagick %.3f s, %d MiB, %d bytes; time ratio %s (limit %s), memory ratio %s: %s\n' \
    "${format^^}" "$pixmint_time" $((pixmint_rss / 1024)) "$pixmint_bytes" "$magick_time" $((magick_rss / 1024)) \
    "$magick_bytes" "$time_ratio" "$limit" "$memory_ratio" "$verdict"
done
echo "Medians of $runs runs each."
exit $status
