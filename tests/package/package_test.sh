#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the Debian package from a build folder, unpacks it into a fresh
# root and runs the installed programs there with the machine's libraries.
#   package_test.sh <build folder> <application id> <version>
set -euo pipefail
build=$1 app_id=$2 version=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# Seconds per step, so a slow run shows where its time went.
step() { echo "$SECONDS s: $*"; }

step "making the package"

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" > "$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log"; fail "cpack could not make the package"; }
deb=$(echo "$work"/out/pixmint_*.deb)
[ -f "$deb" ] || fail "no package in $work/out"

# The computed dependencies name the libraries the programs link.
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libpng16-16 libjpeg62-turbo libtiff6 libc6; do
  [[ $depends == *"$library"* ]] || fail "Depends lacks $library: $depends"
done
# librsvg is opened only when an SVG is drawn, so it is recommended instead.
recommends=$(dpkg-deb -f "$deb" Recommends)
[[ $recommends == *librsvg2-2* ]] || fail "Recommends lacks librsvg2-2: $recommends"

step "unpacking it into a fresh root"
root=$work/root
dpkg-deb -x "$deb" "$root"
for file in usr/bin/pixmint usr/bin/pixmint-cli \
    "usr/share/applications/$app_id.desktop" "usr/share/metainfo/$app_id.metainfo.xml" \
    usr/share/man/man1/pixmint.1.gz usr/share/man/man1/pixmint-cli.1.gz \
    usr/share/bash-completion/completions/pixmint-cli \
    usr/share/doc/pixmint/copyright usr/share/doc/pixmint/changelog.gz; do
  [ -f "$root/$file" ] || fail "the package lacks /$file"
done
for size in 16 24 32 48 64 128 256; do
  [ -f "$root/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png" ] || fail "no ${size}x${size} icon"
done

step "running the installed programs"
[ "$("$root/usr/bin/pixmint-cli" --version)" = "pixmint-cli $version" ] || fail "pixmint-cli --version"

# The window comes up and keeps running; an installed program keeps its
# settings out of its own folder. It is stopped from outside, so it never
# reaches writing them.
home=$work/home
mkdir -p "$home"
HOME=$home XDG_CONFIG_HOME=$home/.config QT_QPA_PLATFORM=offscreen "$root/usr/bin/pixmint" \
  > "$work/pixmint.log" 2>&1 &
pid=$!
sleep 3
kill -0 "$pid" 2>/dev/null || { cat "$work/pixmint.log"; wait "$pid" || true; fail "pixmint did not keep running"; }
kill "$pid"
wait "$pid" || true

# The completion offers the commands, the sizes, fit rules, depths and presets.
complete_words() {
  bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _pixmint_cli; echo "${COMPREPLY[*]}"' \
    _ "$root/usr/share/bash-completion/completions/pixmint-cli" "$@"
}
while IFS='|' read -r words expected; do
  # shellcheck disable=SC2086 # the words are split on purpose
  got=$(complete_words $words "")
  [ "$got" = "$expected" ] || fail "completion of '$words' gave: $got"
done <<'CASES'
pixmint-cli|create info check sheet extract --help --version
pixmint-cli create out.ico --size|auto 16 20 24 30 32 36 40 48 60 64 72 80 96 128 256 16-256
pixmint-cli create out.ico --depth|1 4 8 24 32
pixmint-cli create out.ico --preset|windows minimal favicon
pixmint-cli create out.ico --fit|pad stretch crop
pixmint-cli create out.ico --transparent|alpha
pixmint-cli create out.ico --dither|0 0.5 1
CASES

step "lintian"
# Errors only: warnings (unstripped hardening flags and the like) are left
# to the maintainer's judgement.
lintian --fail-on error --no-tag-display-limit "$deb" > "$work/lintian.log" 2>&1 \
  || { cat "$work/lintian.log"; fail "lintian reports errors"; }
grep '^E:' "$work/lintian.log" && fail "lintian reports errors"
step "package $(basename "$deb") installs and runs"
