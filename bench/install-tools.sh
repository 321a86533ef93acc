#!/usr/bin/env bash
# Installs the Debian packages named on the command line that are missing:
# tools and pictures only a comparison script needs (ImageMagick,
# hyperfine, desktop backgrounds, ...), which the project's dependency
# script leaves out.
# Usage: bench/install-tools.sh PACKAGE...
set -euo pipefail
missing=()
for p in "$@"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
# Another install may hold the lock for a while; wait for it.
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}"
