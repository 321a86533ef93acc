#!/usr/bin/env bash
# Runs every benchmark program of a build folder (default: build).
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
echo "== window_load_memory"
"$build"/bin/window_load_memory || status=1
exit $status
