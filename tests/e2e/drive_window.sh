#!/usr/bin/env bash
# Runs inside the virtual display: drives the program in folder $1 with
# xdotool and waits for it to end. Every wait is bounded.
set -euo pipefail

work=$1
log="$work/pixmint.log"

"$work/pixmint" "$work/pictures folder/source picture.png" >"$log" 2>&1 &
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

main=$(waitForWindow '^Pixmint$') || fail "main window did not appear"
sleep 1

chooseImageMenuItem "$main" Down Down # Load Image, then Create Icon
chooser=$(waitForWindow 'Icon save as') || fail "save chooser did not appear"
sleep 0.5
xdotool windowfocus --sync "$chooser" || true
xdotool type --delay 20 "$work/out"
xdotool key Return
waitUntil test -s "$work/out.ico" || fail "out.ico was not written"

chooseImageMenuItem "$main" Up # from the top, Up wraps to Quit, the last item
waitUntil bash -c "! kill -0 $pid 2>/dev/null" || fail "program did not quit"
wait "$pid" || fail "program ended with status $?"
