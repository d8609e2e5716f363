#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, build-fuzz/) and runs each for a while.
#   scripts/fuzz.sh [SECONDS_EACH] [TARGET...]   (default 600 s, every target)
# At most VELMO_FUZZ_PARALLEL targets (default 3) run at once, one process
# each. Inputs that grow coverage collect in build-fuzz/corpus/<target>/ and
# are reused on the next run; a crash lands in build-fuzz/artifacts/<target>/
# and belongs in the unit tests as a regression case. Prints one line of
# figures per target and exits non-zero when any target found something.
# VELMO_FUZZ_NO_BUILD=1 runs the targets already built; VELMO_FUZZ_TIMEOUT sets
# the seconds one input may take (default 25; raise it on a loaded machine).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VELMO_FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${1:-600}"
shift || true
parallel="${VELMO_FUZZ_PARALLEL:-3}"
cxx="${VELMO_FUZZ_CXX:-$(command -v clang++-14 || command -v clang++)}"

if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" -DVELMO_FUZZ=ON \
        -DVELMO_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG"
fi
if [ -z "${VELMO_FUZZ_NO_BUILD:-}" ]; then
    cmake --build "$build" --target velmo_fuzzers --parallel "${VELMO_FUZZ_BUILD_JOBS:-$(nproc)}"
fi

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    mapfile -t targets < <(cd "$root/fuzz" && ls fuzz_*.cpp | sed 's/\.cpp$//')
fi

seeds="$build/seeds"
rm -rf "$seeds.$$"
python3 "$root/fuzz/make_seeds.py" "$root" "$seeds.$$"
rm -rf "$seeds" && mv "$seeds.$$" "$seeds"
mkdir -p "$build/corpus" "$build/artifacts" "$build/logs"

# Leaks of a single input are findings too; the store's writer thread and Qt's
# one-time allocations are not per input.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

run_one() {
    local t="$1"
    local corpus="$build/corpus/$t" artifacts="$build/artifacts/$t/"
    mkdir -p "$corpus" "$artifacts"
    local dict=()
    case "$t" in
    fuzz_links | fuzz_request_checks) ;;
    *) dict=(-dict="$root/fuzz/json.dict") ;;
    esac
    "$build/bin/$t" "$corpus" "$seeds/$t" "${dict[@]}" -max_total_time="$seconds" -max_len=65536 \
        -timeout="${VELMO_FUZZ_TIMEOUT:-25}" -rss_limit_mb=4096 -artifact_prefix="$artifacts" -print_final_stats=1 \
        >"$build/logs/$t.log" 2>&1
}

declare -A status
pids=()
names=()
for t in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do
        wait -n || true
    done
    run_one "$t" &
    pids+=($!)
    names+=("$t")
done
failed=0
for i in "${!pids[@]}"; do
    if wait "${pids[$i]}"; then status[${names[$i]}]=clean; else status[${names[$i]}]=FOUND; failed=1; fi
done

printf '%-22s %-6s %12s %10s %8s %8s %8s\n' target result runs exec/s cov ft corpus
for t in "${targets[@]}"; do
    log="$build/logs/$t.log"
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
    speed=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
    last=$(grep -E '^#[0-9]+' "$log" | tail -1 || true)
    cov=$(sed -n 's/.*cov: \([0-9]*\).*/\1/p' <<<"$last")
    ft=$(sed -n 's/.*ft: \([0-9]*\).*/\1/p' <<<"$last")
    corp=$(sed -n 's/.*corp: \([0-9]*\/[^ ]*\).*/\1/p' <<<"$last")
    printf '%-22s %-6s %12s %10s %8s %8s %8s\n' "$t" "${status[$t]}" "${runs:-?}" "${speed:-?}" \
        "${cov:-?}" "${ft:-?}" "${corp:-?}"
done
exit "$failed"
