#!/usr/bin/env bash
# Checks the installed Debian package end to end: /usr/bin/velmo, started as a
# user would (no service address, no asset folder), starts its companion
# service on demand, reads a poem aloud through the real player and stops the
# service when it quits. Runs on a private X display with private XDG folders.
#
#   scripts/check-installed.sh [output dir]   (screenshots and logs land there)
#
# Exit 0: passed; 1: failed; 77: skipped (package not installed, tools missing,
# or the built-in service port already taken, which would hide the on-demand start).
set -uo pipefail

port=8787 # the built-in default the installed app uses
out="${1:-$(mktemp -d /tmp/velmo-installed-XXXXXX)}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"

skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; [ -f "$out/velmo.log" ] && tail -n 30 "$out/velmo.log"; exit 1; }
pass() { echo "ok: $*"; }
listening() { [ -n "$(ss -Hltn "sport = :$port")" ]; }

if [ "${VELMO_CHECK_INNER:-}" != 1 ]; then
    [ -x /usr/bin/velmo ] && dpkg-query -W -f='${Status}' velmo 2>/dev/null | grep -q "install ok installed" ||
        skip "the velmo package is not installed"
    for tool in xvfb-run xdotool import ss strace; do
        command -v "$tool" >/dev/null || skip "$tool is missing (see scripts/package/deps.txt)"
    done
    listening && skip "port $port is already taken: the on-demand start cannot be seen"
    export VELMO_CHECK_INNER=1
    exec xvfb-run -a -s '-screen 0 1600x1000x24' bash "${BASH_SOURCE[0]}" "$out"
fi

# On the private display from here on.
home="$(mktemp -d /tmp/velmo-installed-home-XXXXXX)"
trap 'rm -rf "$home"' EXIT
export XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" \
    XDG_RUNTIME_DIR="$home/run"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset VELMO_SERVICE_BASE_URL VELMO_ASSETS_DIR QT_QPA_PLATFORM
# The player's pipeline states, as the media backend reports them (GStreamer
# states: 3 paused, 4 playing).
export QT_LOGGING_RULES="qt.multimedia.player.debug=true"

# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
    local limit=$(($1 * 10))
    shift
    for ((i = 0; i < limit; i++)); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# The widget, too, reads the installed bundle (a snapshot run: no display needed).
strace -f -e trace=openat -o "$out/widget.trace" /usr/bin/VelmoMacWidgetExtension --snapshot "$out/widget" \
    >/dev/null 2>&1 || fail "the widget could not take its snapshots"
grep -qE '"/usr/bin/\.\./share/velmo/assets/widget/widget_poems\.json", O_RDONLY[^)]*\) = [0-9]' "$out/widget.trace" ||
    fail "the widget did not read its poems from /usr/share/velmo/assets"
pass "widget snapshots from the installed bundle"

/usr/bin/velmo >"$out/velmo.log" 2>&1 &
app=$!
trap 'kill "$app" 2>/dev/null; rm -rf "$home"' EXIT
service_pid() { pgrep -P "$app" -x velmo-service >/dev/null; }

wid=""
find_window() { wid="$(xdotool search --onlyvisible --pid "$app" 2>/dev/null | head -n 1)" && [ -n "$wid" ]; }
wait_for 60 find_window || fail "no window from /usr/bin/velmo"
pass "window $wid shown"

wait_for 30 service_pid || fail "velmo-service was not started on demand"
svc="$(pgrep -P "$app" -x velmo-service)"
cmdline="$(tr '\0' ' ' <"/proc/$svc/cmdline")"
case "$cmdline" in
*"--host 127.0.0.1 --port $port --cache $XDG_CACHE_HOME/velmo/service"*) ;;
*) fail "unexpected service command line: $cmdline" ;;
esac
pass "service $svc started by the app: $cmdline"
wait_for 30 listening || fail "the service does not listen on $port"
pass "service listens on 127.0.0.1:$port"
# The installed programs read the installed bundle, not a source tree they were built from.
bundle() { grep -qE "corpus /usr/(bin/\.\./)?share/velmo/assets/data/poems_corpus.json" "$out/velmo.log"; }
wait_for 10 bundle || fail "the service does not serve the installed corpus"
pass "service serves /usr/share/velmo/assets"

# The desktop layout, where Space reads the poem aloud. Start-up finished once
# the poem is drawn; give the first frames time, then read aloud.
xdotool windowsize --sync "$wid" 1440 900 || fail "the window cannot be resized"
sleep 4
import -window root "$out/before.png"
# Real input (XTEST): a click on the empty foot of the poem card makes the
# window active without a window manager, then Space reads the poem aloud.
xdotool mousemove --window "$wid" 700 840 click 1
sleep 0.5
xdotool key space

speech() { [ -n "$(find "$XDG_CACHE_HOME/velmo" -path '*velmo_tts_cache*' -type f -size +1k 2>/dev/null)" ]; }
wait_for 60 speech || fail "no speech arrived from the service"
pass "speech fetched from the service into $XDG_CACHE_HOME/velmo/velmo_tts_cache"

playing() { grep -q "state changed message 3 4" "$out/velmo.log"; }
wait_for 60 playing || fail "the player never started"
pass "the player started"
sleep 1.5
import -window root "$out/reading.png"

# Playing back to paused: the backend's end of the stream (nothing else pauses it here).
ended() { awk '/state changed message 3 4/ { on = 1 } on && /state changed message 4 3/ { done = 1 } END { exit !done }' "$out/velmo.log"; }
wait_for 120 ended || fail "the reading did not come to its end"
pass "the player reached the end of the speech"
sleep 1
import -window root "$out/after.png"

xdotool windowfocus --sync "$wid"
xdotool key ctrl+q
wait_for 20 bash -c "! kill -0 $app 2>/dev/null" || fail "the app did not quit"
wait "$app" 2>/dev/null
gone() { ! kill -0 "$svc" 2>/dev/null; }
wait_for 10 gone || fail "the service $svc outlived the app"
closed() { ! listening; }
wait_for 10 closed || fail "port $port still open after quitting"
pass "service stopped with the app, port $port closed"
echo "PASS (screenshots and log in $out)"
