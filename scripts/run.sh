#!/usr/bin/env bash
# Builds what is needed, then runs the app (which starts its companion service
# itself when needed). Extra arguments go to velmo.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VELMO_BUILD_DIR:-$root/build}"
bash "$root/scripts/build.sh"

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != "offscreen" ]; then
    cat <<MSG
run: no display found. Either run under a virtual display:
    xvfb-run -a -s '-screen 0 1600x1000x24' $build/bin/velmo
or take a screenshot of the main window without any display:
    QT_QPA_PLATFORM=offscreen $build/bin/velmo --screenshot velmo.png --size 1440x919
MSG
    exit 0
fi
exec "$build/bin/velmo" "$@"
