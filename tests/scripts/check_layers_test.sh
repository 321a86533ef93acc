#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Plants faults in small source trees and checks that scripts/check-layers.sh
# fails on each and names it, then runs the check on the repository itself.
#   check_layers_test.sh <repository folder>
set -euo pipefail
repository=$(realpath "$1")
check=$repository/scripts/check-layers.sh

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# plant TREE FILE [INCLUDED ...]: a source file that includes the given paths.
plant() {
  local file=$work/$1/$2
  shift 2
  mkdir -p "$(dirname "$file")"
  : > "$file"
  for included in "$@"; do
    echo "#include \"$included\"" >> "$file"
  done
}

# expect_circle TREE KIND MEMBER ...: the check fails on TREE with a circle
# of KIND ("modules" or "folders") that holds every MEMBER.
expect_circle() {
  local tree=$1 kind=$2 output
  shift 2
  if output=$("$check" "$work/$tree" 2>&1); then
    fail "$tree: the check passed"
  fi
  local circle
  circle=$(grep "^$kind that include each other in a circle: " <<< "$output") \
    || fail "$tree: no circle of $kind reported in: $output"
  for member in "$@"; do
    [[ " ${circle#*: } " == *" $member "* ]] || fail "$tree: $member missing from: $circle"
  done
}

# A tree in the order of the layers passes.
plant clean src/platform/os.h
plant clean src/imaging/raster.h platform/os.h
plant clean src/imaging/raster.cpp imaging/raster.h platform/os.h
plant clean src/window/window.cpp imaging/raster.h
plant clean src/app/table.h
plant clean src/app/table.cpp app/table.h window/window.h
plant clean src/app/refresh.cpp app/table.h
"$check" "$work/clean" > /dev/null || fail "clean: the check failed on a tree in order"

# No header includes the other, but each source file does: counted with their
# headers, the two modules depend on each other.
plant sources src/app/table.h
plant sources src/app/table.cpp app/table.h app/refresh.h
plant sources src/app/refresh.h
plant sources src/app/refresh.cpp app/refresh.h app/table.h
expect_circle sources modules app/table app/refresh

# The same through includes beside the file.
plant beside src/app/a.cpp b.h
plant beside src/app/b.h
plant beside src/app/b.cpp a.h
expect_circle beside modules app/a app/b

# A circle across folders is named as one of modules too.
plant across src/model/entry.cpp formats/reader.h
plant across src/formats/reader.cpp model/entry.h
expect_circle across modules model/entry formats/reader

# A high layer nested inside the lowest one: no two modules form a circle,
# but platform/ includes imaging/, which includes platform/.
plant nested src/platform/os.h
plant nested src/platform/qt/window.cpp imaging/raster.h
plant nested src/imaging/raster.h platform/os.h
expect_circle nested folders platform imaging

"$check" "$repository"
