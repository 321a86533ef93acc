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
# clang cannot read GCC's precompiled headers; without them the sources are
# checked as they stand, as each includes what it uses.
commands=$(mktemp -d) || exit 2
trap 'rm -rf "$commands"' EXIT
sed 's/ -Winvalid-pch -include [^ ]*cmake_pch\.hxx//g' "$build/compile_commands.json" >"$commands/compile_commands.json"
run-clang-tidy -quiet -j 2 -p "$commands" "^$source/(src|tests/support)/.*\.cpp$"
