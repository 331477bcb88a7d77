#!/bin/bash
# Checks that every include points to its own layer or one below
# (scripts/check_layers.sh), then builds everything and runs every test,
# after installing missing Debian packages, in three builds:
# 1. build/: the program, its tests and the benchmarks (built so that they
#    cannot rot, not run); all tests.
# 2. build-asan/: all tests again under AddressSanitizer, LeakSanitizer and
#    UBSan; a leak, a memory fault or undefined behaviour fails its test.
# 3. build-fuzz/: each fuzz target of tests/fuzz runs for a bounded time
#    (ZENTARIL_FUZZ_SECONDS, 30 by default), two at a time, on a copy of its
#    checked-in corpus; a crash, a broken oracle, a leak or a hang fails the
#    run and leaves the input in build-fuzz/findings/.
# Tests that need an X server start their own.
# Usage: bash scripts/test.sh
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

# Each part says when it starts, and how much wall-clock and processor time
# (all programs run so far, user + system) has gone by, so that a CI log
# shows where the time goes.
START=$SECONDS
section() {
    local cpu times_file
    # `times` in a command substitution would report the subshell's own
    # time: it writes to a file from this shell.
    times_file=$(mktemp)
    times > "$times_file"
    cpu=$(tail -n 1 "$times_file" | awk '{
        split($1, u, "m"); split($2, s, "m");
        printf "%d", u[1] * 60 + u[2] + s[1] * 60 + s[2] }')
    rm -f "$times_file"
    echo
    echo "=== $* (after $((SECONDS - START)) s, processor time so far ${cpu} s)"
}

section "Layers"
bash "$ZENTARIL_ROOT/scripts/check_layers.sh"

section "Build and tests"
zentaril_build
ctest --test-dir "$BUILD_DIR" --output-on-failure --timeout 600

section "Sanitizer build and tests"
zentaril_build_sanitized
ctest --test-dir "$SANITIZER_BUILD_DIR" --output-on-failure --timeout 600

section "Fuzzing"
zentaril_build_fuzz
bash "$ZENTARIL_ROOT/tests/fuzz/run_fuzzers.sh" "$FUZZ_BUILD_DIR" "${ZENTARIL_FUZZ_SECONDS:-30}"
section "Done"
