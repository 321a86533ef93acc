#!/usr/bin/env bash
# Our SVG renderer against librsvg alone, each parsing the file once and
# drawing the 14 sizes Windows asks for, 16 to 256, on the bench's three SVGs (a flat
# logo, a shaded icon of 240 leaves, a detailed icon with gradients, a mask,
# a pattern and blurs). Goal: at most 1.2 x the floor's processor time (user
# + system), which other work on a shared machine stretches less than the
# wall time, printed beside it.
# Usage: bench/svg-render-vs-floor.sh [build folder] [runs]
# Exits 1 when the goal is missed.
set -euo pipefail
build=$(realpath "${1:-build}")
runs=${2:-20}
floor="$build/bin/svg_render_floor"
ours="$build/bin/svg_render_timing"
for program in "$floor" "$ours"; do
  [ -x "$program" ] || { echo "No $(basename "$program") in $build/bin; build it first." >&2; exit 2; }
done
"$(dirname "$0")"/install-tools.sh hyperfine jq

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$ours" --write .

status=0
printf '%-8s %14s %14s %12s %12s %7s\n' picture "floor wall ms" "ours wall ms" "floor CPU ms" "ours CPU ms" ratio
for picture in simple medium complex; do
  hyperfine --style none --warmup 2 --runs "$runs" --export-json times.json \
    "$(printf '%q ' "$floor" "$picture.svg")" "$(printf '%q ' "$ours" "$picture.svg")" >/dev/null 2>&1
  read -r floor_wall ours_wall floor_cpu ours_cpu < <(jq -r \
    '[.results[] | .median] + [.results[] | .user + .system] | map(. * 1000) | @tsv' times.json)
  ratio=$(awk -v a="$ours_cpu" -v b="$floor_cpu" 'BEGIN {printf "%.2f", a / b}')
  printf '%-8s %14.1f %14.1f %12.1f %12.1f %7s\n' "$picture" "$floor_wall" "$ours_wall" "$floor_cpu" "$ours_cpu" "$ratio"
  awk -v r="$ratio" 'BEGIN {exit !(r > 1.2)}' && status=1
done
exit $status
