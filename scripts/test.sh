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
    ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 900 "$@"
    exit
fi

build="${VELMO_BUILD_DIR:-$root/build}"
bash "$root/scripts/build.sh"
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 600 "$@"
