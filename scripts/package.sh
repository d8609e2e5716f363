#!/usr/bin/env bash
# Builds the Debian package build/velmo_<version>_amd64.deb from the usual build
# tree, installed under /usr.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VELMO_BUILD_DIR:-$root/build}"
bash "$root/scripts/build.sh"
# The packaging tools are needed only here, not by the app or the tests.
mapfile -t tools < <(sed 's/#.*//' "$root/scripts/package/deps.txt" | tr -s ' \t' '\n' | sed '/^$/d')
missing=()
for pkg in "${tools[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo_cmd=()
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi
rm -f "$build"/velmo_*.deb
(cd "$build" && cpack -G DEB)
echo "package: $(ls "$build"/velmo_*_amd64.deb)"
