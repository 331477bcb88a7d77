#!/bin/bash
# Recovery after a crash, with the real executable under its own X server:
# typed text in an opened file and in a new document is found again after
# `kill -9` and a new start, and saves to the bytes expected; "Verwerfen" and
# "Später" do what they say; a second program running at the same time
# offers nothing of the first's; a temporary file left by a write that never
# ended leaves the last copy usable; a save, "Nein" and quitting leave no
# copy; an unwritable state directory is reported once while editing and
# saving go on.
# Usage: test_recovery.sh PATH-TO-ZENTARIL
set -u
EXE=$1
source "$(dirname "$0")/xvfb.sh"

check() { # CONDITION-STATUS MESSAGE
    if [ "$1" -eq 0 ]; then check_passed; else check_failed "$2"; fi
}

start_xvfb || exit 1
cd "$WORK" || exit 1
RECOVERY="$XDG_STATE_HOME/zentaril/recovery"

# Starts the editor (arguments: files) and waits for its frame; the frame's
# window is WIN, the process APP.
start() {
    local attempt
    for attempt in 1 2; do
        QT_QPA_PLATFORM=xcb QTWEBENGINE_DISABLE_SANDBOX=1 "$EXE" "$@" >"$WORK/start.log" 2>&1 &
        APP=$!
        WIN=
        for _ in $(seq 100); do
            WIN=$(xdotool search --all --onlyvisible --pid "$APP" --name '^Zentaril$' 2>/dev/null | head -n1)
            [ -n "$WIN" ] && break
            kill -0 "$APP" 2>/dev/null || break
            sleep 0.2
        done
        cat "$WORK/start.log" >>"$WORK/app.log"
        # Now and then, after several programs in a row, the X library of a
        # new one fails to connect to the running server (the server still
        # listens and logs nothing); the cause is not known yet. A second
        # start is tried then, and said.
        [ -z "$WIN" ] && grep -q "could not connect to display" "$WORK/start.log" || break
        echo "note: the program could not connect to the display; started again"
    done
    [ -n "$WIN" ] || { check_failed "no window"; return 1; }
    sleep 1
}

# The number of windows the program shows (the frame, a message box).
shown() {
    xdotool search --onlyvisible --maxdepth 1 --pid "$APP" 2>/dev/null | wc -l
}

copies() {
    find "$RECOVERY" -name '*.copy' 2>/dev/null | wc -l
}

# Waits up to 10 s until the count COUNTER prints is N.
wait_count() {
    for _ in $(seq 50); do
        [ "$($1)" -eq "$2" ] && return 0
        sleep 0.2
    done
    return 1
}

# Until the program shows N windows; until there are N copies.
wait_shown() { wait_count shown "$1"; }
wait_copies() { wait_count copies "$1"; }

keys() {
    xdotool windowfocus --sync "$WIN" 2>/dev/null
    xdotool key --clearmodifiers "$@"
}

type_text() {
    xdotool windowfocus --sync "$WIN" 2>/dev/null
    xdotool type --delay 40 "$1"
}

# Quits with Ctrl+Q (no document open); a program that does not end is
# killed, so that the test goes on.
quit() {
    if ! ctrl_q_quits "$WIN"; then
        check_failed "the program did not quit"
        crash
    fi
}

# True once FILE holds the bytes of the printf FORMAT; a save still being
# written after its question closed is waited for (up to 10 s).
file_is() {
    for _ in $(seq 50); do
        printf "$2" | cmp -s - "$1" && return 0
        sleep 0.2
    done
    return 1
}

crash() {
    kill -9 "$APP"
    wait "$APP" 2>/dev/null
    APP=
}

# Answers the question at start: 0 Wiederherstellen (Enter), 1 Verwerfen,
# 2 Später (Tab to the button).
answer() {
    wait_shown 2 || { check_failed "no question at start"; return 1; }
    local i
    for ((i = 0; i < $1; ++i)); do
        xdotool key Tab
    done
    xdotool key Return
    sleep 1
}

# Closes the active document with Ctrl+Q and answers its save question:
# Return for "Ja", Tab Return for "Nein". For an untitled document "Ja"
# brings the save dialog, which gets the name in $3.
close_document() {
    keys ctrl+q
    wait_shown 2 || { check_failed "no save question"; return 1; }
    if [ "$1" = ja ]; then
        xdotool key Return
        if [ $# -ge 2 ]; then
            sleep 1
            xdotool type --delay 20 "$2"
            xdotool key Return
        fi
    else
        xdotool key Tab Return
    fi
    wait_shown 1 || check_failed "the document's close left a window open"
}

# 1. An opened UTF-8 page and a new document, typed into; kill -9 once their
#    copies are there; a temporary file as a crash in the middle of the next
#    write leaves it; Wiederherstellen brings both back as they were, beside
#    the file named on the new command line.
printf '<p>Gr\xc3\xbc\xc3\x9fe</p>\n' >"$WORK/seite.htm"
start "$WORK/seite.htm" || exit 1
type_text 'Neu '
keys ctrl+n
sleep 0.5
type_text 'Zeile eins'
keys Return
type_text 'zwei'
wait_copies 2
check $? "no copies of the two documents: $(find "$RECOVERY" 2>&1)"
check "$(cmp -s "$WORK/seite.htm" <(printf '<p>Gr\xc3\xbc\xc3\x9fe</p>\n'); echo $?)" "the page itself was written"
crash
SET=$(dirname "$(find "$RECOVERY" -name '1.copy')")
head -c 40 "$SET/1.copy" >"$SET/1.copy.tmp"

# A file named on the command line opens as well, before the question.
printf 'andere\n' >"$WORK/andere.txt"
start "$WORK/andere.txt" || exit 1
answer 0
[ ! -e "$SET/1.copy.tmp" ]
check $? "the temporary file of the crashed write is still there"
# The active window is the untitled one, restored last.
close_document ja "$WORK/neu.txt"
close_document ja
file_is "$WORK/neu.txt" 'Zeile eins\r\nzwei'
check $? "the new document saved as: $(od -An -c "$WORK/neu.txt" 2>&1 | tr -s ' \n' ' ')"
file_is "$WORK/seite.htm" 'Neu <p>Gr\xc3\xbc\xc3\x9fe</p>\n'
check $? "the page saved as: $(od -An -c "$WORK/seite.htm" | tr -s ' \n' ' ')"
check "$(copies)" "copies left after saving: $(find "$RECOVERY" 2>&1)"
type_text 'z'
keys ctrl+s
file_is "$WORK/andere.txt" 'zandere\n'
check $? "the file of the command line saved as: $(od -An -c "$WORK/andere.txt" | tr -s ' \n' ' ')"
keys ctrl+q
wait_shown 1

# 2. "Nein" to the save question and quitting leave no copy (quitting with
#    unsaved documents, which the frame's close box does, is tested on the
#    frame itself in tst_recovery).
keys ctrl+n
sleep 0.5
type_text 'verworfen'
wait_copies 1
check $? "no copy of a new document"
close_document nein
wait_copies 0
check $? "a copy is left after Nein"
quit
check "$(find "$RECOVERY" -mindepth 1 | wc -l)" "left after quitting: $(find "$RECOVERY" 2>&1)"

# 3. Später keeps the copies, also for a second program started while the
#    first still runs, which offers nothing of them; Verwerfen removes them
#    after asking.
start || exit 1
keys ctrl+n
sleep 0.5
type_text 'noch da'
wait_copies 1
check $? "no copy of a new document"
FIRST=$APP
FIRST_WIN=$WIN
start || exit 1
sleep 2
check "$(($(shown) - 1))" "the second program asked while the first runs"
check "$(($(copies) - 1))" "the second program touched the first's copy"
quit
APP=$FIRST
WIN=$FIRST_WIN
crash

start || exit 1
answer 2
check "$(($(shown) - 1))" "Später opened something"
check "$(($(copies) - 1))" "Später did not keep the copy"
quit

start || exit 1
answer 1
wait_shown 2
check $? "Verwerfen did not ask again"
xdotool key Return
wait_shown 1
check "$(copies)" "Verwerfen kept the copy"
check "$(find "$RECOVERY" -mindepth 1 -maxdepth 1 | wc -l | awk '{print ($1 == 1) ? 0 : 1}')" \
    "the discarded set is still there: $(find "$RECOVERY" 2>&1)"
quit

# 4. A state directory that cannot be made (its place is a file): one
#    message, then typing and saving go on.
rm -rf "$XDG_STATE_HOME"
printf 'kein Ordner' >"$XDG_STATE_HOME"
printf 'eins\n' >"$WORK/text.txt"
start "$WORK/text.txt" || exit 1
type_text 'a'
wait_shown 2
check $? "no message about the state directory"
xdotool key Return
wait_shown 1
type_text 'b'
sleep 4
check "$(($(shown) - 1))" "the message came again"
keys ctrl+s
file_is "$WORK/text.txt" 'abeins\n'
check $? "saved as: $(od -An -c "$WORK/text.txt" | tr -s ' \n' ' ')"
stop_app

check_summary
