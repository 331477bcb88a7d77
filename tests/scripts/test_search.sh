#!/bin/bash
# Searching and replacing in the real executable under its own X server,
# driven with xdotool as a new user drives it: Ctrl+F, the search text typed,
# Enter selects the match (a key typed then replaces it); Ctrl+H, the
# replacement, "Alle ersetzen" (Alt+L) replaces every match; Ctrl+Z gives the
# text back as one step. Each state is checked in the saved file.
# Usage: test_search.sh PATH-TO-ZENTARIL
set -u
EXE=$1
source "$(dirname "$0")/xvfb.sh"

FAILED=0
PASSED=0

fail() {
    echo "FAIL: $*"
    show_logs
    FAILED=$((FAILED + 1))
}

start_xvfb || exit 1
cd "$WORK" || exit 1

FILE=$WORK/text.txt
printf 'eins zwei\r\ndrei zwei drei' >"$FILE"
LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb QTWEBENGINE_DISABLE_SANDBOX=1 "$EXE" "$FILE" >"$WORK/app.log" 2>&1 &
APP=$!
WIN=$(timeout 60 xdotool search --sync --onlyvisible --name '^Zentaril$' 2>/dev/null | head -n1)
[ -n "$WIN" ] || { fail "no window"; exit 1; }
xdotool windowfocus --sync "$WIN" 2>/dev/null
sleep 1

# The search dialog by its title, once it shows.
dialog() {
    timeout 20 xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -n1
}

# Back to the frame once the dialog is closed (there is no window manager
# to give it the focus), Ctrl+S, and the file once it changed.
save() {
    local before
    before=$(md5sum <"$FILE")
    xdotool windowfocus --sync "$WIN" 2>/dev/null
    sleep 0.3
    xdotool key --clearmodifiers ctrl+s
    for _ in $(seq 50); do
        [ "$(md5sum <"$FILE")" != "$before" ] && break
        sleep 0.1
    done
}

expect_file() {
    local saved
    saved=$(cat "$FILE")
    if [ "$saved" = "$(printf "$1")" ]; then
        PASSED=$((PASSED + 1))
    else
        fail "$2: saved as $(od -An -c "$FILE" | tr -s ' \n' ' ')"
    fi
}

# 1. Ctrl+F, "zwei", Enter: the first "zwei" after the caret is selected, and
#    "X" typed into the text takes its place.
xdotool key --clearmodifiers ctrl+Home ctrl+f
D=$(dialog Suchen)
if [ -n "$D" ]; then
    xdotool windowfocus --sync "$D" 2>/dev/null
    xdotool type --delay 50 "zwei"
    xdotool key --clearmodifiers Return
    sleep 0.3
    xdotool key --clearmodifiers Escape
    xdotool windowfocus --sync "$WIN" 2>/dev/null
    sleep 0.3
    xdotool type --delay 50 "X"
    save
    expect_file 'eins X\r\ndrei zwei drei' "Ctrl+F, Enter, X"
else
    fail "no search dialog after Ctrl+F"
fi

# 2. Ctrl+H, "drei" by "vier", "Alle ersetzen": both replaced, saved.
xdotool windowfocus --sync "$WIN" 2>/dev/null
xdotool key --clearmodifiers ctrl+h
D=$(dialog Ersetzen)
if [ -n "$D" ]; then
    xdotool windowfocus --sync "$D" 2>/dev/null
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 50 "drei"
    xdotool key --clearmodifiers Tab
    xdotool type --delay 50 "vier"
    xdotool key --clearmodifiers alt+l
    sleep 0.3
    xdotool key --clearmodifiers Escape
    save
    expect_file 'eins X\r\nvier zwei vier' "Ctrl+H, Alle ersetzen"
else
    fail "no replace dialog after Ctrl+H"
fi

# 3. Once more ("vier" by "fünf"), then Ctrl+Z in the text: the one step
#    gives back the text as saved; a key typed after it is kept.
xdotool windowfocus --sync "$WIN" 2>/dev/null
xdotool key --clearmodifiers ctrl+h
D=$(dialog Ersetzen)
if [ -n "$D" ]; then
    xdotool windowfocus --sync "$D" 2>/dev/null
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 50 "vier"
    xdotool key --clearmodifiers Tab ctrl+a
    xdotool type --delay 50 "fünf"
    xdotool key --clearmodifiers alt+l
    sleep 0.3
    xdotool key --clearmodifiers Escape
    xdotool windowfocus --sync "$WIN" 2>/dev/null
    sleep 0.3
    xdotool key --clearmodifiers ctrl+z ctrl+End
    xdotool type --delay 50 "!"
    save
    expect_file 'eins X\r\nvier zwei vier!' "Alle ersetzen, Ctrl+Z"
else
    fail "no replace dialog after the second Ctrl+H"
fi

stop_app
echo "$PASSED passed, $FAILED failed"
[ "$FAILED" -eq 0 ]
