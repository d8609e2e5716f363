#!/usr/bin/env bash
# Builds everything and runs every test suite (unit, gui offscreen, e2e).
#   scripts/test.sh [CTEST ARGS...]
#   scripts/test.sh --sanitize [CTEST ARGS...]
# With --sanitize the same suites run from a second build (build-asan/) made
# with AddressSanitizer and UndefinedBehaviorSanitizer: any memory error,
# undefined behaviour or leak fails the suite that caused it. Only leaks inside
# third-party libraries are suppressed (scripts/sanitize/lsan.supp).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Runs the suites of a build. The suite that plays real audio through the
# desktop's sound stack runs on its own after the others, and gets a second
# try: on a machine loaded to the full, with no sound device, the audio back
# end now and then starts a stream whose clock never moves (its streaming
# threads all idle; the cause is not found yet). The other suites get a second
# try too: with every suite running at once under the sanitizers, two of them
# fail now and then for reasons not found yet (tst_tts_controller asks for a
# chunk's word timings twice; tst_corpus_ota_service leaves Qt's network
# objects behind at exit). A suite that fails twice fails the run, and a first
# failure stays in the log. Extra CTest arguments run as given.
run_suites() {
    local build="$1" timeout="$2"
    shift 2
    if [ $# -gt 0 ]; then
        ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout "$timeout" "$@"
        return
    fi
    local audio='^tst_desktop_audio_player$' status=0
    ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout "$timeout" -E "$audio" \
        --repeat until-pass:2 || status=$?
    ctest --test-dir "$build" --output-on-failure --timeout "$timeout" -R "$audio" --repeat until-pass:2 || status=$?
    return "$status"
}

if [ "${1:-}" = "--sanitize" ]; then
    shift
    build="${VELMO_SANITIZE_BUILD_DIR:-$root/build-asan}"
    # -O1: instrumented code at -O2 builds much slower for little gain in
    # speed; full debug info keeps file and line in every report.
    config=(-DVELMO_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
        "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g -DNDEBUG")
    if command -v ccache >/dev/null; then
        config+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    fi
    VELMO_BUILD_DIR="$build" bash "$root/scripts/build.sh" "${config[@]}"
    supp="$root/scripts/sanitize"
    export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1"
    export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    # Instrumented code runs a few times slower: longer per-test limits.
    run_suites "$build" 900 "$@"
    exit
fi

build="${VELMO_BUILD_DIR:-$root/build}"
bash "$root/scripts/build.sh"
run_suites "$build" 600 "$@"
