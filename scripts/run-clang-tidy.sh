#!/bin/sh
# Runs clang-tidy with the checks of .clang-tidy over our own sources (src/
# and the tests' shared support code), with the compile commands of a build,
# on two cores. Fails on any finding.
# Usage: scripts/run-clang-tidy.sh <build folder> [repository folder]
build=${1:?usage: scripts/run-clang-tidy.sh <build folder> [repository folder]}
source=$(cd "${2:-$(dirname "$0")/..}" && pwd) || exit 2
if [ ! -f "$build/compile_commands.json" ]; then
    echo "$build/compile_commands.json is missing; configure the build first" >&2
    exit 2
fi
exec run-clang-tidy -quiet -j 2 -p "$build" "^$source/(src|tests/support)/.*\.cpp$"
