#!/usr/bin/env bash
# Runs inside the virtual display: drives the program in folder $1 with
# xdotool and waits for it to end. Every wait is bounded. $2 is the probe
# that finds the picture on the screen and the tool bar's buttons.
set -euo pipefail

work=$1
probe=$2
picture="$work/pictures folder/source picture.png"
log="$work/pixmint.log"

"$work/pixmint" "$picture" >"$log" 2>&1 &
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
    xdotool mousemove --window "$window" 20 10 click 1
    sleep 0.5
    for key in "$@"; do xdotool key "$key"; sleep 0.1; done
    xdotool key Return
}

running() { kill -0 "$pid" 2>/dev/null; }

# Clicks tool bar button $1 $2 times in quick succession, as a fast user does,
# then moves the pointer off the window.
clickToolButton() {
    local x=$((originX + buttons[2 * $1])) y=$((originY + buttons[2 * $1 + 1]))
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
read -r pictureX pictureY < <("$probe" locate 1) || fail "the loaded picture is not shown"
originX=$((pictureX - 324))
originY=$((pictureY - 297))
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
read -r zoomedX zoomedY < <("$probe" locate 8) || fail "the preview does not show the picture at 800 %"
[ "$zoomedX $zoomedY" = "$((originX + 212)) $((originY + 191))" ] ||
    fail "the 800 % preview is at $zoomedX $zoomedY, not inside its frame below the caption"

chooseImageMenuItem "$main" Down Down # Load Image, then Create Icon
answerChooser 'Icon save as' "$work/out"
waitUntil test -s "$work/out.ico" || fail "out.ico was not written"

chooseImageMenuItem "$main" Up # from the top, Up wraps to Quit, the last item
waitUntil bash -c "! kill -0 $pid 2>/dev/null" || fail "program did not quit"
wait "$pid" || fail "program ended with status $?"
