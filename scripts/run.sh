#!/usr/bin/env bash
# Builds what is needed, starts the companion service when nothing answers on
# its port yet, then runs the app. Extra arguments go to velmo.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VELMO_BUILD_DIR:-$root/build}"
bash "$root/scripts/build.sh"

base="${VELMO_SERVICE_BASE_URL:-http://127.0.0.1:8787}"
hostport="${base#*://}"; hostport="${hostport%%/*}"
port="${hostport##*:}"
if [ -x "$build/bin/velmo-service" ]; then
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
        mkdir -p "${XDG_STATE_HOME:-$HOME/.local/state}/velmo"
        log="${XDG_STATE_HOME:-$HOME/.local/state}/velmo/service.log"
        echo "run: starting velmo-service on port $port (log: $log)"
        nohup "$build/bin/velmo-service" --port "$port" >>"$log" 2>&1 &
    fi
fi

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
