#!/bin/sh
# Fails when a source file includes a folder above its own layer or a header
# kept out of its layer, when Qt shows up outside the window library and
# the window program's main.cpp, or when includes go round in a circle:
# between modules (a header and its source file counted as one) or between
# the first-level folders, where a folder nested inside another one counts
# as part of it.
# The order is the one of src/CMakeLists.txt; each folder may include itself
# and the folders listed for it.
# Usage: scripts/check-layers.sh [repository folder]
cd "${1:-$(dirname "$0")/..}" || exit 2

allowed() {
    case "$1" in
    platform) echo "platform" ;;
    imaging) echo "imaging platform" ;;
    window) echo "window imaging platform" ;;
    formats) echo "formats imaging platform" ;;
    icofile) echo "icofile formats imaging platform" ;;
    model) echo "model icofile formats imaging platform" ;;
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

# The layer of a file or of an included path: its first folder
# (src/window/x.cpp -> window, platform/x/y.h -> platform).
layer_of() {
    case "$1" in
    */*) echo "${1%%/*}" ;;
    *) echo "" ;;
    esac
}

# Reads "from to" lines and prints each circle among them on one line, the
# members as tsort names them when it has to break the circle.
circles_of() {
    tsort 2>&1 >/dev/null | awk '
        /input contains a loop/ { if (members != "") print members; members = ""; next }
        { sub(/^tsort: /, ""); members = members (members == "" ? "" : " ") $0 }
        END { if (members != "") print members }'
}

status=0
module_edges=""
folder_edges=""
for file in $(find src fuzz -name '*.h' -o -name '*.cpp' 2>/dev/null | sort); do
    path=${file#src/}
    own=$(layer_of "$path")
    module=${path%.*}
    placed=yes
    if ! permitted=$(allowed "$own"); then
        echo "$file: folder $own has no place in the layers" >&2
        status=1
        placed=
    fi
    forbidden=$(kept_out "$own")
    for included in $(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file"); do
        case "$included" in
        */*) target=${included%.*} ;;
        *) target=${path%/*}/${included%.*} ;; # beside the file
        esac
        target_layer=$(layer_of "$target")
        [ "$target" != "$module" ] && module_edges="$module_edges$module $target
"
        [ "$target_layer" = "$own" ] && continue
        folder_edges="$folder_edges$own $target_layer
"
        [ -n "$placed" ] || continue
        case " $permitted " in
        *" $target_layer "*) ;;
        *) echo "$file: $own includes $included from $target_layer, which is not below it" >&2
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
module_circles=$(printf '%s' "$module_edges" | circles_of)
if [ -n "$module_circles" ]; then
    printf '%s\n' "$module_circles" | sed 's/^/modules that include each other in a circle: /' >&2
    status=1
fi
folder_circles=$(printf '%s' "$folder_edges" | circles_of)
if [ -n "$folder_circles" ]; then
    printf '%s\n' "$folder_circles" | sed 's/^/folders that include each other in a circle: /' >&2
    status=1
fi
[ "$status" = 0 ] && echo "Every include points to the same layer or one below it, and none goes round in a circle."
exit "$status"
