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

start_xvfb || exit 1
cd "$WORK" || exit 1

FILE=$WORK/text.txt
printf 'eins zwei\r\ndrei zwei drei' >"$FILE"
LC_ALL=C.UTF-8 start_program "$EXE" "$FILE" || fail "no window"

# Back to the frame once the dialog is closed (there is no window manager
# to give it the focus), Ctrl+S, and the file once it changed.
save() {
    xdotool windowfocus --sync "$WIN" 2>/dev/null
    sleep 0.3
    save_and_wait "$FILE"
}

expect_file() {
    local saved
    saved=$(cat "$FILE")
    if [ "$saved" = "$(printf "$1")" ]; then
        check_passed
    else
        check_failed "$2: saved as $(od -An -c "$FILE" | tr -s ' \n' ' ')"
    fi
}

# Opens the replace dialog with Ctrl+H, replaces every FROM by TO with
# "Alle ersetzen" (Alt+L) and closes the dialog.
replace_all() {
    xdotool windowfocus --sync "$WIN" 2>/dev/null
    xdotool key --clearmodifiers ctrl+h
    D=$(find_window Ersetzen)
    [ -n "$D" ] || return 1
    xdotool windowfocus --sync "$D" 2>/dev/null
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 50 "$1"
    xdotool key --clearmodifiers Tab ctrl+a
    xdotool type --delay 50 "$2"
    xdotool key --clearmodifiers alt+l
    sleep 0.3
    xdotool key --clearmodifiers Escape
}

# 1. Ctrl+F, "zwei", Enter: the first "zwei" after the caret is selected, and
#    "X" typed into the text takes its place.
xdotool key --clearmodifiers ctrl+Home ctrl+f
D=$(find_window Suchen)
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
    check_failed "no search dialog after Ctrl+F"
fi

# 2. Ctrl+H, "drei" by "vier", "Alle ersetzen": both replaced, saved.
if replace_all drei vier; then
    save
    expect_file 'eins X\r\nvier zwei vier' "Ctrl+H, Alle ersetzen"
else
    check_failed "no replace dialog after Ctrl+H"
fi

# 3. Once more ("vier" by "fünf"), then Ctrl+Z in the text: the one step
#    gives back the text as saved; a key typed after it is kept.
if replace_all vier fünf; then
    xdotool windowfocus --sync "$WIN" 2>/dev/null
    sleep 0.3
    xdotool key --clearmodifiers ctrl+z ctrl+End
    xdotool type --delay 50 "!"
    save
    expect_file 'eins X\r\nvier zwei vier!' "Alle ersetzen, Ctrl+Z"
else
    check_failed "no replace dialog after the second Ctrl+H"
fi

stop_app
check_summary
