#!/bin/bash
# Smoke test of the real executable: started under its own X server with a
# file on the command line (a path with blanks, passed unquoted as three
# arguments, one of them looking like an option of Qt's), its window found, then ended through its own Ctrl+Q twice: the
# first closes the document, the second quits.
# Usage: test_smoke.sh PATH-TO-ZENTARIL
set -u
EXE=$1
source "$(dirname "$0")/xvfb.sh"

start_xvfb || exit 1

printf '<html><body>Hallo</body></html>' >"$WORK/mein -reverse test.htm"
cd "$WORK" || fail "no work directory"
start_program "$EXE" "$WORK/mein" -reverse test.htm || fail "no window titled Zentaril"

# Ctrl+Q with a document open closes the document only.
xdotool key --clearmodifiers ctrl+q
sleep 2
kill -0 "$APP" 2>/dev/null || fail "the first Ctrl+Q ended the program: no document was open"

# Ctrl+Q without documents quits.
ctrl_q_quits "$WIN" || fail "the second Ctrl+Q did not quit"
[ "$APP_STATUS" -eq 0 ] || fail "exit status $APP_STATUS"
echo "1 passed, 0 failed"
