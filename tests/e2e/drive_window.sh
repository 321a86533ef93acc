#!/usr/bin/env bash
# Runs inside the virtual display: drives the program in folder $1 at display
# scale $3 (a whole number) with xdotool and waits for it to end. Every wait
# is bounded. $2 is the probe that finds the picture on the screen and the
# tool bar's buttons. Positions of the window's layout are logical pixels;
# the screen counts device pixels, $3 of them to a logical pixel.
set -euo pipefail

work=$1
probe=$2
scale=$3
picture="$work/pictures folder/source picture.png"
log="$work/pixmint.log"

QT_SCALE_FACTOR=$scale "$work/pixmint" "$picture" >"$log" 2>&1 &
pid=$!

fail() {
    echo "FAILED: $*"
    kill "$pid" 2>/dev/null || true
    cat "$log"
    exit 1
}

# Prints the id of the first visible window whose title matches $1.
waitForWindow() {
    timeout 30 xdotool search --sync --onlyvisible --name "$1" | head -n 1
}

# Polls until the shell test "$@" holds, for at most 30 seconds.
waitUntil() {
    for _ in $(seq 300); do
        if "$@"; then return 0; fi
        sleep 0.1
    done
    return 1
}

# Opens the first menu ("Image") with a click on its title and picks an item
# with the arrow keys, which skip separators and disabled items.
chooseImageMenuItem() {
    local window=$1
    shift
    # Without a window manager nobody hands the focus back after a dialog.
    xdotool windowfocus --sync "$window" || true
    xdotool mousemove --window "$window" $((20 * scale)) $((10 * scale)) click 1
    sleep 0.5
    for key in "$@"; do xdotool key "$key"; sleep 0.1; done
    xdotool key Return
}

running() { kill -0 "$pid" 2>/dev/null; }

# Clicks the screen point of client pixel ($1, $2) once, then moves the
# pointer off the window.
clickClient() {
    xdotool mousemove $((originX + scale * $1)) $((originY + scale * $2)) click 1
    xdotool mousemove 0 0
    sleep 0.5
}

# Clicks tool bar button $1 $2 times in quick succession, as a fast user does,
# then moves the pointer off the window.
clickToolButton() {
    local x=$((originX + scale * buttons[2 * $1])) y=$((originY + scale * buttons[2 * $1 + 1]))
    xdotool mousemove "$x" "$y" click --repeat "$2" --delay 0 1
    xdotool mousemove 0 0
    sleep 0.5
}

# Waits for the chooser titled $1 and answers it with the path $2.
answerChooser() {
    local chooser
    chooser=$(waitForWindow "$1") || fail "chooser '$1' did not appear"
    sleep 0.5
    xdotool windowfocus --sync "$chooser" || true
    xdotool type --delay 20 "$2"
    xdotool key Return
}

main=$(waitForWindow '^Pixmint$') || fail "main window did not appear"
sleep 1

# The picture of the argument shows unzoomed at (324, 297) of the client
# area, which lies below the menu bar: that gives the client's screen origin.
read -r pictureX pictureY < <("$probe" locate "$scale") || fail "the loaded picture is not shown"
originX=$((pictureX - scale * 324))
originY=$((pictureY - scale * 297))
read -r -a buttons < <("$probe" toolbar)

# Two tabs, then Delete Image twice in one go: only one may be deleted.
clickToolButton 2 1 # Add Image
clickToolButton 3 2 # Delete Image, twice quickly
running || fail "program ended after two quick deletes"

# The picture went with the deleted entry; load it into the one left.
chooseImageMenuItem "$main" Down # Load Image
answerChooser 'Load Image' "$picture"
sleep 1

# 32 pixels offer five zoom steps: three single steps up, then two quick
# clicks one below the top and two more at the top, where Zoom + is off.
for _ in 1 2 3; do clickToolButton 4 1; done
clickToolButton 4 2
clickToolButton 4 2
running || fail "program ended after quick zoom clicks"
block=$((8 * scale))
read -r zoomedX zoomedY < <("$probe" locate "$block") || fail "the preview does not show the picture at 800 %"
[ "$zoomedX $zoomedY" = "$((originX + scale * 212)) $((originY + scale * 191))" ] ||
    fail "the 800 % preview is at $zoomedX $zoomedY, not inside its frame below the caption"

# Transparency on, then pick with a click on the last screen pixel of
# picture pixel (13, 21), bottom right in its block, where a pick that
# rounds the pointer to the nearest logical pixel takes the next one.
keyX=13
keyY=21
clickClient 33 227  # Transparent Image
clickClient 138 395 # the pick button beside the palette
xdotool mousemove $((zoomedX + block * (keyX + 1) - 1)) $((zoomedY + block * (keyY + 1) - 1))
sleep 0.3
xdotool click 1
xdotool mousemove 0 0
sleep 0.5
echo "$keyX $keyY" >"$work/picked"

chooseImageMenuItem "$main" Down Down # Load Image, then Create Icon
answerChooser 'Icon save as' "$work/out"
waitUntil test -s "$work/out.ico" || fail "out.ico was not written"

chooseImageMenuItem "$main" Up # from the top, Up wraps to Quit, the last item
waitUntil bash -c "! kill -0 $pid 2>/dev/null" || fail "program did not quit"
wait "$pid" || fail "program ended with status $?"
