#!/bin/bash
# The program list of the real executable, in a real window: a copy of the
# program in a folder of its own, with its data folder "Daten" beside it and
# started from another working directory. F4 shows the list read from the
# file; typing, Enter and Escape leave the dialog open; OK writes five CR LF
# lines in Windows-1252 beside the executable and hides the dialog.
# Usage: test_programmliste.sh PATH-TO-ZENTARIL
set -u
EXE=$1
source "$(dirname "$0")/xvfb.sh"

start_xvfb || exit 1

mkdir -p "$WORK/programm/Daten" "$WORK/anderswo"
cp "$EXE" "$WORK/programm/Zentaril" || fail "cannot copy the program"
LIST="$WORK/programm/Daten/Programmpfade.txt"
printf '/usr/bin/env\r\n\r\n/opt/drei\r\n' >"$LIST"

cd "$WORK/anderswo" || fail "no working directory"
start_program "$WORK/programm/Zentaril" || fail "no window titled Zentaril"
xdotool key --clearmodifiers F4
LISTWIN=$(find_window Programmliste)
[ -n "$LISTWIN" ] || fail "F4 showed no Programmliste"
sleep 1

# The first path field has the focus and shows the stored path.
xdotool key --clearmodifiers End
xdotool type --delay 50 'ü'
xdotool key --clearmodifiers Return Escape KP_Enter
sleep 0.5
xdotool search --onlyvisible --name '^Programmliste$' >/dev/null || fail "Enter or Escape closed the dialog"
[ "$(od -An -tx1 "$LIST" | tr -d ' \n')" = "2f7573722f62696e2f656e760d0a0d0a2f6f70742f647265690d0a" ] ||
    fail "the list file changed before OK"

# OK: left 8, top 208, 200 x 25 in the client area.
xdotool mousemove --window "$LISTWIN" 100 220 click 1
for _ in $(seq 50); do
    xdotool search --onlyvisible --name '^Programmliste$' >/dev/null || break
    sleep 0.1
done
xdotool search --onlyvisible --name '^Programmliste$' >/dev/null && fail "OK did not hide the dialog"
EXPECTED="2f7573722f62696e2f656e76fc0d0a0d0a2f6f70742f647265690d0a0d0a0d0a"
GOT=$(od -An -tx1 "$LIST" | tr -d ' \n')
[ "$GOT" = "$EXPECTED" ] || fail "list file: $GOT, expected $EXPECTED"
[ -e "$WORK/anderswo/Daten" ] && fail "a data folder appeared in the working directory"
[ "$(ls -A "$WORK/programm/Daten")" = "Programmpfade.txt" ] || fail "left beside the list: $(ls -A "$WORK/programm/Daten")"

ctrl_q_quits "$WIN" || fail "Ctrl+Q did not quit"
[ "$APP_STATUS" -eq 0 ] || fail "exit status $APP_STATUS"
echo "1 passed, 0 failed"
