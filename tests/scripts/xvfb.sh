# Sourced at the top of the script tests (and the large-file measurement):
# a private temporary directory WORK, the program under test as APP, and an
# X server of the script's own as XVFB; on exit, however the script ends, the
# program and the server are stopped and WORK is removed.
#
# start_xvfb: starts Xvfb on a free display (the server picks it and reports
# it once it is ready), makes sure a client can connect, and exports DISPLAY.
# stop_app: stops the program started as APP, if any, and removes the
# recovery copies it leaves.
# ctrl_q_quits WINDOW: Ctrl+Q to the window, then up to 20 s for the program
# to end; false while it still runs. Its exit status is left in APP_STATUS
# (127 when the program is not this script's child).
# fail MESSAGE: reports a failure with the logs in WORK and ends the script.
# check_failed MESSAGE / check_passed: for scripts that go on after a failed
# case; check_summary prints the counts and is false after any failure.
# find_window TITLE [SECONDS]: the id of the visible window titled exactly
# TITLE, once it shows (empty after SECONDS, default 20).
# start_program PROGRAM [ARGS...]: starts it under xcb (its output in
# WORK/app.log) as APP and waits for its frame as WIN, focused; false when no
# frame shows within 60 s. Put LC_ALL etc. before the call to set them.
# save_and_wait FILE: Ctrl+S, then until FILE's bytes change (at most 5 s).
WORK=$(mktemp -d)
XVFB=
APP=
# The program keeps recovery copies of unsaved documents in the state
# directory: each script has a fresh one of its own, so that a program it
# stops never leaves copies behind for the user or for the next test.
export XDG_STATE_HOME="$WORK/state"

stop_app() {
    if [ -n "$APP" ]; then
        kill "$APP" 2>/dev/null
        wait "$APP" 2>/dev/null
    fi
    APP=
    # Ended by a signal, it leaves the copies of its unsaved documents, which
    # the program started next would offer.
    rm -rf "$XDG_STATE_HOME"
}

ctrl_q_quits() {
    xdotool windowfocus --sync "$1" 2>/dev/null
    xdotool key --clearmodifiers ctrl+q
    for _ in $(seq 100); do
        kill -0 "$APP" 2>/dev/null || break
        sleep 0.2
    done
    kill -0 "$APP" 2>/dev/null && return 1
    wait "$APP" 2>/dev/null
    APP_STATUS=$?
    APP=
}

show_logs() {
    local log
    # A program that cannot reach the display may mean the server ended.
    if [ -n "$XVFB" ] && ! kill -0 "$XVFB" 2>/dev/null; then
        echo "  Xvfb has ended:"
        sed 's/^/  xvfb: /' "$WORK/xvfb.log"
    fi
    for log in "$WORK"/*.log; do
        [ -f "$log" ] && [ "$(basename "$log")" != xvfb.log ] \
            && sed "s/^/  $(basename "$log" .log): /" "$log"
    done
}

fail() {
    echo "FAIL: $*"
    show_logs
    exit 1
}

FAILED=0
PASSED=0

check_failed() {
    echo "FAIL: $*"
    show_logs
    FAILED=$((FAILED + 1))
}

check_passed() {
    PASSED=$((PASSED + 1))
}

check_summary() {
    echo "$PASSED passed, $FAILED failed"
    [ "$FAILED" -eq 0 ]
}

find_window() {
    timeout "${2:-20}" xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -n1
}

start_program() {
    QT_QPA_PLATFORM=xcb QTWEBENGINE_DISABLE_SANDBOX=1 "$@" >"$WORK/app.log" 2>&1 &
    APP=$!
    WIN=$(find_window Zentaril 60)
    [ -n "$WIN" ] || return 1
    xdotool windowfocus --sync "$WIN" 2>/dev/null
    sleep 1
}

save_and_wait() {
    local before
    before=$(md5sum <"$1")
    xdotool key --clearmodifiers ctrl+s
    for _ in $(seq 50); do
        [ "$(md5sum <"$1")" != "$before" ] && break
        sleep 0.1
    done
}

cleanup() {
    stop_app
    [ -n "$XVFB" ] && kill "$XVFB" 2>/dev/null
    wait 2>/dev/null
    # A test may leave read-only folders behind.
    chmod -R u+w "$WORK" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

start_xvfb() {
    local attempt
    for attempt in 1 2 3; do
        exec 3>"$WORK/display"
        Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
        XVFB=$!
        exec 3>&-
        for _ in $(seq 100); do
            [ -s "$WORK/display" ] && break
            sleep 0.1
        done
        if [ ! -s "$WORK/display" ]; then
            echo "FAIL: Xvfb did not start: $(cat "$WORK/xvfb.log")"
            return 1
        fi
        export DISPLAY=:$(head -n1 "$WORK/display")
        # A server that another one, ending on the same display number at
        # the same moment, leaves without a socket reports its display but
        # takes no client: it is started again on another.
        sleep 0.3
        xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
        echo "note: Xvfb on $DISPLAY took no client; started again"
        kill "$XVFB" 2>/dev/null
        wait "$XVFB" 2>/dev/null
    done
    echo "FAIL: no Xvfb that takes clients: $(cat "$WORK/xvfb.log")"
    return 1
}
