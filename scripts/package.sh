#!/usr/bin/env bash
# Builds the Debian package build/velmo_<version>_amd64.deb from the usual build
# tree: installed under /usr, with the private libraries in /usr/lib/velmo.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VELMO_BUILD_DIR:-$root/build}"
bash "$root/scripts/build.sh"
# Only install rules change: the programs find libraries and assets relative to
# themselves, so nothing is rebuilt.
cmake "$build" -DCMAKE_INSTALL_LIBDIR=lib/velmo >/dev/null
rm -f "$build"/velmo_*.deb
(cd "$build" && cpack -G DEB)
echo "package: $(ls "$build"/velmo_*_amd64.deb)"
