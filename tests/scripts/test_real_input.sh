#!/bin/bash
# The real executable under its own X server, driven with xdotool as a user
# drives it: keys that make a line and characters outside Windows-1252 are
# saved as the screen shows them, a file's LF line breaks are kept, a UTF-8
# page stays UTF-8, the date command speaks German where the system has no
# locale and keeps a real one, and a FIFO named on the command line does not
# keep the window from appearing.
# Usage: test_real_input.sh PATH-TO-ZENTARIL
set -u
EXE=$1
source "$(dirname "$0")/xvfb.sh"

FAILED=0
PASSED=0

say() { echo "$*"; }

fail() {
    say "FAIL: $*"
    show_logs
    FAILED=$((FAILED + 1))
}

start_xvfb || exit 1
cd "$WORK" || exit 1

# Starts the editor on FILE with the locale LOCALE and waits for its window.
start() {
    LC_ALL=$2 QT_QPA_PLATFORM=xcb QTWEBENGINE_DISABLE_SANDBOX=1 "$EXE" "$1" >"$WORK/app.log" 2>&1 &
    APP=$!
    WIN=$(timeout 60 xdotool search --sync --onlyvisible --name '^Zentaril$' 2>/dev/null | head -n1)
    [ -n "$WIN" ] || return 1
    xdotool windowfocus --sync "$WIN" 2>/dev/null
    sleep 1
}

# True when the whole file matches the Perl pattern.
file_matches() {
    perl -0777 -ne "exit(/$2/ ? 0 : 1)" "$1"
}

# Types into the document, saves with Ctrl+S and waits until the file
# changed; the rest of the arguments are xdotool commands.
edit_and_save() {
    local file=$1
    shift
    local before
    before=$(stat -c %Y.%s "$file")
    "$@"
    xdotool key --clearmodifiers ctrl+s
    for _ in $(seq 50); do
        [ "$(stat -c %Y.%s "$file")" != "$before" ] && break
        sleep 0.1
    done
    sleep 0.3
}

# 1. A text file under the C locale: Shift+Enter and Ctrl+Enter make CR LF,
#    omega becomes "?", the date is German (dd.MM.yy HH:mm:ss).
printf 'eins' >"$WORK/text.txt"
if start "$WORK/text.txt" C.UTF-8; then
    edit_and_save "$WORK/text.txt" sh -c '
        xdotool key --clearmodifiers ctrl+End shift+Return
        xdotool type --delay 50 "zwei ω"
        xdotool key --clearmodifiers ctrl+Return
        xdotool key --clearmodifiers F5'
    if file_matches "$WORK/text.txt" '\Aeins\r\nzwei \?\r\n\d\d\.\d\d\.\d\d \d\d:\d\d:\d\d\z'; then
        PASSED=$((PASSED + 1))
    else
        fail "text file under C locale saved as: $(od -An -c "$WORK/text.txt" | tr -s ' \n' ' ')"
    fi
else
    fail "no window for text.txt"
fi
stop_app

# 2. An HTML file under a real locale: omega becomes "&#969;", the date keeps
#    the user's locale (en_US: M/d/yy h:mm:ss AM).
printf '<p>' >"$WORK/seite.htm"
if start "$WORK/seite.htm" en_US.UTF-8; then
    edit_and_save "$WORK/seite.htm" sh -c '
        xdotool key --clearmodifiers ctrl+End
        xdotool type --delay 50 "ω "
        xdotool key --clearmodifiers F5'
    if file_matches "$WORK/seite.htm" '\A<p>&#969; \d{1,2}\/\d{1,2}\/\d\d \d{1,2}:\d\d:\d\d [AP]M\z'; then
        PASSED=$((PASSED + 1))
    else
        fail "HTML file under en_US saved as: $(cat -v "$WORK/seite.htm")"
    fi
else
    fail "no window for seite.htm"
fi
stop_app

# 3. A file with LF line breaks keeps them: typed lines and the old ones are
#    saved with LF.
printf 'eins\nzwei\n' >"$WORK/linux.txt"
if start "$WORK/linux.txt" C.UTF-8; then
    edit_and_save "$WORK/linux.txt" sh -c '
        xdotool key --clearmodifiers ctrl+End
        xdotool type --delay 50 "drei"
        xdotool key --clearmodifiers Return
        xdotool type --delay 50 "vier"'
    if file_matches "$WORK/linux.txt" '\Aeins\nzwei\ndrei\nvier\z'; then
        PASSED=$((PASSED + 1))
    else
        fail "LF file saved as: $(od -An -c "$WORK/linux.txt" | tr -s ' \n' ' ')"
    fi
else
    fail "no window for linux.txt"
fi
stop_app

# 4. A UTF-8 page shows its umlauts and is saved as UTF-8: typed characters
#    too, "ä" as the entity AutoUmlaut makes of it.
printf '<p>Gr\xc3\xb6\xc3\x9fe</p>\n' >"$WORK/utf8.htm"
if start "$WORK/utf8.htm" C.UTF-8; then
    edit_and_save "$WORK/utf8.htm" sh -c '
        xdotool key --clearmodifiers ctrl+End
        xdotool type --delay 50 "ω€ä"'
    if file_matches "$WORK/utf8.htm" '\A<p>Gr\xc3\xb6\xc3\x9fe<\/p>\n\xcf\x89\xe2\x82\xac&auml;\z'; then
        PASSED=$((PASSED + 1))
    else
        fail "UTF-8 page saved as: $(od -An -c "$WORK/utf8.htm" | tr -s ' \n' ' ')"
    fi
else
    fail "no window for utf8.htm"
fi
stop_app

# 5. A FIFO on the command line: a window (the error box or the frame) comes
#    up at once; a blocked open would show nothing.
mkfifo "$WORK/pipe.htm"
if start "$WORK/pipe.htm" C.UTF-8 && kill -0 "$APP" 2>/dev/null; then
    PASSED=$((PASSED + 1))
else
    fail "no window when started with a FIFO"
fi
stop_app

echo "$PASSED passed, $FAILED failed"
[ "$FAILED" -eq 0 ]
