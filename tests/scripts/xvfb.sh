# Sourced by the script tests: an X server of the test's own.
#
# start_xvfb: starts Xvfb on a free display (the server picks it and reports
# it once it is ready), exports DISPLAY, and leaves the server's process id in
# XVFB for the caller's cleanup. Needs WORK, a private temporary directory.
start_xvfb() {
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
}
