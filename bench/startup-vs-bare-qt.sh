#!/usr/bin/env bash
# Time from starting `pixmint` to its first painted window, against a bare Qt
# Widgets program that shows a window of the same size with a menu bar
# (bench/bare_qt_window.cpp), on one virtual X display, in one run.
# Usage: bench/startup-vs-bare-qt.sh [build folder] [runs]
#
# Method. Neither program is changed or hooked for this. first_paint_timer
# (bench/first_paint_timer.cpp) forks and starts the program, waits on the X
# server for its top-level window to be mapped and then reads that window's
# pixels back every millisecond; the first read-back that holds more than
# one colour is the first paint. The server runs with a black background
# (Xvfb -br), so a mapped window that is not drawn yet reads as one colour.
# The clock runs from just before the fork to that read-back; the processor
# time both programs had used by then (all threads, from /proc) is shown
# beside it, since the wall time suffers most when the machine is busy.
# Each program starts once to warm the file cache, then they take turns,
# `runs` times each (default 21); the figures are the medians, with the
# fastest run beside them as the one least disturbed by other work.
# pixmint runs from a copy in a fresh folder, so no Settings.ini of an
# earlier run picks its language: it starts in English (LANG=C.UTF-8), as
# the bare program does; a second row starts it in German from a
# Settings.ini holding Language = 1.
# Exits 1 when pixmint's median wall time in English is more than 1.3 x the
# bare program's.
set -euo pipefail
build=$(realpath "${1:-build}")
runs=${2:-21}
limit=1.3
timer="$build/bin/first_paint_timer"
bare="$build/bin/bare_qt_window"
for program in "$build/bin/pixmint" "$timer" "$bare"; do
  [ -x "$program" ] || { echo "No $(basename "$program") in $build/bin; build with PIXMINT_BENCH=ON first." >&2; exit 2; }
done

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/english" "$work/german" "$work/runtime"
chmod 700 "$work/runtime"
cp "$build/bin/pixmint" "$work/english/"
cp "$build/bin/pixmint" "$work/german/"
printf 'Language = 1\n' >"$work/german/Settings.ini"

# A display of our own; Xvfb writes the number it took into the pipe.
exec {display_pipe}<> <(:)
Xvfb -displayfd "$display_pipe" -screen 0 1280x1024x24 -br -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 30 display_number <&"$display_pipe" || { echo "Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 2; }
exec {display_pipe}<&-

export DISPLAY=":$display_number" XDG_RUNTIME_DIR="$work/runtime" LANG=C.UTF-8 QT_QPA_PLATFORM=xcb
unset LC_ALL LC_MESSAGES

names=(pixmint "pixmint (German)" "bare Qt window")
commands=("$work/english/pixmint" "$work/german/pixmint" "$bare")
for index in "${!commands[@]}"; do
  "$timer" "${commands[index]}" >/dev/null
done
for _ in $(seq "$runs"); do
  for index in "${!commands[@]}"; do
    "$timer" "${commands[index]}" >>"$work/times-$index.txt"
  done
done

median() { sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }
for index in "${!commands[@]}"; do
  wall[index]=$(cut -d' ' -f1 "$work/times-$index.txt" | median)
  fastest[index]=$(cut -d' ' -f1 "$work/times-$index.txt" | sort -n | awk 'NR == 1')
  processor[index]=$(cut -d' ' -f2 "$work/times-$index.txt" | median)
done
bare_index=$((${#commands[@]} - 1))
echo "Start to first paint, medians of $runs runs each ($(nproc) processors, load $(cut -d' ' -f1 /proc/loadavg)):"
for index in "${!commands[@]}"; do
  printf '  %-18s %6.1f ms wall (%.2f x; fastest run %.1f ms), %6.1f ms processor (%.2f x)\n' "${names[index]}" \
    "$(awk -v s="${wall[index]}" 'BEGIN {print s * 1000}')" \
    "$(awk -v a="${wall[index]}" -v b="${wall[bare_index]}" 'BEGIN {print a / b}')" \
    "$(awk -v s="${fastest[index]}" 'BEGIN {print s * 1000}')" \
    "$(awk -v s="${processor[index]}" 'BEGIN {print s * 1000}')" \
    "$(awk -v a="${processor[index]}" -v b="${processor[bare_index]}" 'BEGIN {print a / b}')"
done
ratio=$(awk -v a="${wall[0]}" -v b="${wall[bare_index]}" 'BEGIN {printf "%.2f", a / b}')
if awk -v r="$ratio" -v l="$limit" 'BEGIN {exit !(r > l)}'; then
  echo "pixmint needs $ratio x the bare program's time to its first paint (limit $limit x): FAILED"
  exit 1
fi
echo "pixmint needs $ratio x the bare program's time to its first paint (limit $limit x): ok"
