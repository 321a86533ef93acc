#!/bin/sh
# Fails when a source file includes a folder above its own layer or a header
# kept out of its layer, or when Qt shows up outside the window library and
# the window program's main.cpp.
# The order is the one of src/CMakeLists.txt; each folder may include itself
# and the folders listed for it.
# Usage: scripts/check-layers.sh [repository folder]
cd "${1:-$(dirname "$0")/..}" || exit 2

allowed() {
    case "$1" in
    platform) echo "platform" ;;
    imaging) echo "imaging platform" ;;
    formats) echo "formats imaging platform" ;;
    icofile) echo "icofile formats imaging platform" ;;
    model) echo "model icofile formats imaging platform" ;;
    window) echo "window imaging platform" ;;
    resources) echo "resources model icofile formats imaging platform" ;;
    cli) echo "cli model icofile formats imaging platform" ;;
    app) echo "app resources model window icofile formats imaging platform" ;;
    fuzz) echo "icofile formats imaging platform" ;;
    *) return 1 ;;
    esac
}

# Headers of a lower layer that a layer must still not include: the icon
# encoder and listing take plain pixels and bytes and know no picture store.
kept_out() {
    case "$1" in
    icofile) echo "imaging/picture_store.h imaging/picture_pixels.h imaging/picture_raster.h" ;;
    *) echo "" ;;
    esac
}

# The layer of a file (src/window/x.cpp -> window) or of an included path
# (window/x.h -> window).
layer_of() {
    case "$1" in
    */*) echo "${1%%/*}" ;;
    *) echo "" ;;
    esac
}

status=0
for file in $(find src fuzz -name '*.h' -o -name '*.cpp' | sort); do
    case "$file" in
    src/*) own=$(layer_of "${file#src/}") ;;
    fuzz/*) own=fuzz ;;
    esac
    if ! permitted=$(allowed "$own"); then
        echo "$file: folder $own has no place in the layers" >&2
        status=1
        continue
    fi
    forbidden=$(kept_out "$own")
    for included in $(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file"); do
        target=$(layer_of "$included")
        [ -z "$target" ] && continue # beside the file
        case " $permitted " in
        *" $target "*) ;;
        *) echo "$file: $own includes $included from $target, which is not below it" >&2
           status=1 ;;
        esac
        case " $forbidden " in
        *" $included "*) echo "$file: $own must not include $included" >&2
           status=1 ;;
        esac
    done
    if [ "$own" != window ] && [ "$file" != src/app/main.cpp ] &&
        grep -qE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q' "$file"; then
        echo "$file: Qt header outside src/window/" >&2
        status=1
    fi
done
[ "$status" = 0 ] && echo "Every include points to the same layer or one below it."
exit "$status"
