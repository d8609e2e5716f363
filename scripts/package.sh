#!/usr/bin/env bash
# Builds the Debian package build/velmo_<version>_amd64.deb from the usual build
# tree, installed under /usr.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VELMO_BUILD_DIR:-$root/build}"
bash "$root/scripts/build.sh"
rm -f "$build"/velmo_*.deb
(cd "$build" && cpack -G DEB)
echo "package: $(ls "$build"/velmo_*_amd64.deb)"
