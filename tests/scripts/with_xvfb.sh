#!/bin/bash
# Runs a command against an X server of its own on a free display, with Qt on
# the real X platform, and stops the server afterwards, also when the command
# fails or hangs.
# Usage: with_xvfb.sh COMMAND [ARG...]
set -u
WORK=$(mktemp -d)
XVFB=
cleanup() {
    [ -n "$XVFB" ] && kill "$XVFB" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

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
    exit 1
fi
export DISPLAY=:$(head -n1 "$WORK/display")
export QT_QPA_PLATFORM=xcb
"$@"
