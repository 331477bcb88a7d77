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

start_xvfb || exit 1
cd "$WORK" || exit 1

# Starts the editor under LOCALE on FILE, runs the xdotool commands of
# SCRIPT in it, saves, and checks that the whole file matches the Perl
# PATTERN; WHAT names the case in a failure.
typed_and_saved() {
    local locale=$1 file=$2 script=$3 pattern=$4 what=$5
    if LC_ALL=$locale start_program "$EXE" "$file"; then
        sh -c "$script"
        save_and_wait "$file"
        sleep 0.3
        if perl -0777 -ne "exit(/$pattern/ ? 0 : 1)" "$file"; then
            check_passed
        else
            check_failed "$what saved as: $(od -An -c "$file" | tr -s ' \n' ' ')"
        fi
    else
        check_failed "no window for $(basename "$file")"
    fi
    stop_app
}

# 1. A text file under the C locale: Shift+Enter and Ctrl+Enter make CR LF,
#    omega becomes "?", the date is German (dd.MM.yy HH:mm:ss).
printf 'eins' >"$WORK/text.txt"
typed_and_saved C.UTF-8 "$WORK/text.txt" '
    xdotool key --clearmodifiers ctrl+End shift+Return
    xdotool type --delay 50 "zwei ω"
    xdotool key --clearmodifiers ctrl+Return
    xdotool key --clearmodifiers F5' \
    '\Aeins\r\nzwei \?\r\n\d\d\.\d\d\.\d\d \d\d:\d\d:\d\d\z' "text file under C locale"

# 2. An HTML file under a real locale: omega becomes "&#969;", the date keeps
#    the user's locale (en_US: M/d/yy h:mm:ss AM).
printf '<p>' >"$WORK/seite.htm"
typed_and_saved en_US.UTF-8 "$WORK/seite.htm" '
    xdotool key --clearmodifiers ctrl+End
    xdotool type --delay 50 "ω "
    xdotool key --clearmodifiers F5' \
    '\A<p>&#969; \d{1,2}\/\d{1,2}\/\d\d \d{1,2}:\d\d:\d\d [AP]M\z' "HTML file under en_US"

# 3. A file with LF line breaks keeps them: typed lines and the old ones are
#    saved with LF.
printf 'eins\nzwei\n' >"$WORK/linux.txt"
typed_and_saved C.UTF-8 "$WORK/linux.txt" '
    xdotool key --clearmodifiers ctrl+End
    xdotool type --delay 50 "drei"
    xdotool key --clearmodifiers Return
    xdotool type --delay 50 "vier"' \
    '\Aeins\nzwei\ndrei\nvier\z' "LF file"

# 4. A UTF-8 page shows its umlauts and is saved as UTF-8: typed characters
#    too, "ä" as the entity AutoUmlaut makes of it.
printf '<p>Gr\xc3\xb6\xc3\x9fe</p>\n' >"$WORK/utf8.htm"
typed_and_saved C.UTF-8 "$WORK/utf8.htm" '
    xdotool key --clearmodifiers ctrl+End
    xdotool type --delay 50 "ω€ä"' \
    '\A<p>Gr\xc3\xb6\xc3\x9fe<\/p>\n\xcf\x89\xe2\x82\xac&auml;\z' "UTF-8 page"

# 5. A FIFO on the command line: a window (the error box or the frame) comes
#    up at once; a blocked open would show nothing.
mkfifo "$WORK/pipe.htm"
if LC_ALL=C.UTF-8 start_program "$EXE" "$WORK/pipe.htm" && kill -0 "$APP" 2>/dev/null; then
    check_passed
else
    check_failed "no window when started with a FIFO"
fi
stop_app

check_summary
