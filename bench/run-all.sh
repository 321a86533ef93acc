#!/usr/bin/env bash
# Runs every benchmark of a build folder (default: build): the benchmark
# programs, the resource checks of hostile files and SVGs, SVG drawing against
# librsvg alone, the start-up comparison and colour reduction against
# ImageMagick's.
set -euo pipefail
build=${1:-build}
status=0
for program in "$build"/bin/*_bench; do
  [ -x "$program" ] || continue
  echo "== $(basename "$program")"
  "$program" --benchmark_min_time=0.2 || status=1
done
echo "== hostile_files_resources"
"$build"/bin/hostile_files_resources || status=1
echo "== svg_hostile_resources"
"$build"/bin/svg_hostile_resources || status=1
echo "== svg-render-vs-floor"
"$(dirname "$0")"/svg-render-vs-floor.sh "$build" || status=1
echo "== startup-vs-bare-qt"
"$(dirname "$0")"/startup-vs-bare-qt.sh "$build" || status=1
echo "== window_load_memory"
"$build"/bin/window_load_memory || status=1
echo "== reduction-vs-imagemagick"
"$(dirname "$0")"/reduction-vs-imagemagick.sh "$build" || status=1
exit $status
