#!/bin/bash
# Runs every libFuzzer target of a fuzz build for a bounded time, two at a
# time, each on a copy of its checked-in corpus (the corpus in the
# repository is not changed). A crash, a broken oracle, a leak, an input that
# runs longer than 25 s or a target that does not start fails the run; the
# input that did it is copied to BUILD/findings/ and its log is shown.
# Usage: run_fuzzers.sh BUILD-FUZZ-DIR SECONDS-PER-TARGET
set -u
BUILD=$1
SECONDS_EACH=$2
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
FINDINGS=$BUILD/findings
mkdir -p "$FINDINGS"

export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

run_one() {
    local surface=$1
    mkdir -p "$WORK/$surface"
    cp "$HERE/corpus/$surface/"* "$WORK/$surface/"
    "$BUILD/tests/fuzz/fuzz_$surface" -max_total_time="$SECONDS_EACH" -timeout=25 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$WORK/$surface-" "$WORK/$surface" >"$WORK/$surface.log" 2>&1
}

surfaces=()
for dir in "$HERE"/corpus/*/; do
    surfaces+=("$(basename "$dir")")
done

failed=()
report() {
    local surface=$1 status=$2
    local runs
    runs=$(grep -m1 '^stat::number_of_executed_units' "$WORK/$surface.log" | awk '{print $2}')
    if [ "$status" -eq 0 ]; then
        echo "fuzz_$surface: passed, ${runs:-?} inputs in ${SECONDS_EACH} s"
    else
        echo "fuzz_$surface: FAILED (exit status $status)"
        tail -n 60 "$WORK/$surface.log" | sed 's/^/  /'
        for artifact in "$WORK/$surface"-*; do
            [ -e "$artifact" ] || continue
            cp "$artifact" "$FINDINGS/"
            echo "  input kept: $FINDINGS/$(basename "$artifact")"
        done
        failed+=("$surface")
    fi
}

# Two at a time: the machine has two cores and each target uses one.
i=0
while [ $i -lt ${#surfaces[@]} ]; do
    first=${surfaces[$i]}
    second=${surfaces[$((i + 1))]:-}
    run_one "$first" &
    pid1=$!
    if [ -n "$second" ]; then
        run_one "$second" &
        pid2=$!
    fi
    wait $pid1
    status1=$?
    report "$first" $status1
    if [ -n "$second" ]; then
        wait $pid2
        status2=$?
        report "$second" $status2
    fi
    i=$((i + 2))
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "Fuzzing failed: ${failed[*]}"
    exit 1
fi
echo "Fuzzing passed: ${#surfaces[@]} targets"
