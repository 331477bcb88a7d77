#!/bin/bash
# The installed program as the desktop sees it: `cmake --install` into a
# prefix whose name holds a blank and an umlaut, the menu entry checked with
# desktop-file-validate and offered for HTML and text files, then the program
# started the way the desktop starts it (the entry's Exec line with the file's
# path for %f) under its own X server, by a user who cannot write the program
# folder, with a file whose name holds blanks and umlauts: a typed character
# saved with Ctrl+S must reach that file. Installing again must keep the
# program list the user saved.
# Usage: test_install.sh PATH-TO-ZENTARIL (the build tree it lies in is installed)
set -u
# The program folder must be readable by the user the program runs as.
umask 022
EXE=$1
SOURCE=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$(dirname "$0")/xvfb.sh"

# The build tree holding the executable.
BUILD=$(dirname "$EXE")
while [ "$BUILD" != / ] && [ ! -f "$BUILD/CMakeCache.txt" ]; do
    BUILD=$(dirname "$BUILD")
done
[ -f "$BUILD/CMakeCache.txt" ] || fail "no build tree above $EXE"

PREFIX="$WORK/Für alle"
PROGRAM="$PREFIX/lib/zentaril"
ENTRY="$PREFIX/share/applications/zentaril.desktop"
LIST="$PROGRAM/Daten/Programmpfade.txt"
cmake --install "$BUILD" --prefix "$PREFIX" >"$WORK/install.log" 2>&1 || fail "cmake --install failed"

# --- The program folder, the launcher and the icons.
[ -x "$PROGRAM/Zentaril" ] || fail "no executable in the program folder"
[ -f "$PROGRAM/libzentaril_preview.so" ] || fail "no preview module in the program folder"
[ -d "$PROGRAM/Daten" ] || fail "no Daten folder beside the executable"
cmp -s "$PROGRAM/zentaril.png" "$SOURCE/resources/zentaril.png" || fail "the icon is not beside the executable"
[ -s "$PROGRAM/translations/qtbase_de.qm" ] || fail "Qt's German translations are not beside the executable"
[ "$(readlink -f "$PREFIX/bin/zentaril")" = "$(readlink -f "$PROGRAM/Zentaril")" ] ||
    fail "the launcher $PREFIX/bin/zentaril does not lead to the executable"
for size in 16 22 24 32 48 64 128 256; do
    png="$PREFIX/share/icons/hicolor/${size}x${size}/apps/zentaril.png"
    [ -s "$png" ] || fail "no ${size}-pixel icon"
    # Width and height from the PNG header, big-endian at bytes 16 and 20.
    read -r w1 w2 w3 w4 h1 h2 h3 h4 < <(od -An -tu1 -j16 -N8 "$png")
    w=$(((w1 << 24) + (w2 << 16) + (w3 << 8) + w4))
    h=$(((h1 << 24) + (h2 << 16) + (h3 << 8) + h4))
    [ "$w.$h" = "$size.$size" ] || fail "the ${size}-pixel icon is ${w} x ${h}"
done
for shipped in "$SOURCE"/data/Daten/*; do
    [ -f "$shipped" ] || continue
    cmp -s "$shipped" "$PROGRAM/Daten/$(basename "$shipped")" || fail "$(basename "$shipped") not installed"
done

# --- The menu entry: valid, with the launcher's full path (quoted, the
# prefix holds a blank) and the types the file manager offers it for.
desktop-file-validate "$ENTRY" >"$WORK/validate.log" 2>&1 || fail "desktop-file-validate: $(cat "$WORK/validate.log")"
grep -E 'error|warning' "$WORK/validate.log" && fail "desktop-file-validate complains"
grep -qxF "Exec=\"$PREFIX/bin/zentaril\" %f" "$ENTRY" || fail "Exec line: $(grep ^Exec= "$ENTRY")"
grep -qx 'Name=Zentaril' "$ENTRY" || fail "Name: $(grep ^Name= "$ENTRY")"
grep -qx 'Icon=zentaril' "$ENTRY" || fail "Icon: $(grep ^Icon= "$ENTRY")"
for type in text/html text/plain; do
    XDG_DATA_HOME="$PREFIX/share" XDG_CONFIG_HOME="$WORK/config" LC_ALL=C gio mime "$type" >"$WORK/mime.log" 2>&1
    grep -q 'zentaril\.desktop' "$WORK/mime.log" || fail "not offered for $type: $(cat "$WORK/mime.log")"
done

# --- Started as the desktop starts it. As root the program runs as "nobody",
# so that its folder is read-only to it as after an install for all users;
# another user gets the folder made read-only.
HOMEDIR="$WORK/home"
DOCS="$WORK/Meine Dokumente"
mkdir -p "$HOMEDIR" "$DOCS"
DOC="$DOCS/Übung  mit Blanks – ä ö ü ß.htm"
printf '<p>Hallo</p>\r\n' >"$DOC"
AS=()
if [ "$(id -u)" -eq 0 ]; then
    chmod 755 "$WORK"
    chown -R nobody:nogroup "$HOMEDIR" "$DOCS"
    AS=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
else
    chmod -R a-w "$PROGRAM"
fi
"${AS[@]}" touch "$PROGRAM/probe" 2>/dev/null && fail "the program folder is writable for the program"

start_xvfb || exit 1

touch "$WORK/app.log"
chmod 666 "$WORK/app.log"
"${AS[@]}" env HOME="$HOMEDIR" XDG_CONFIG_HOME="$HOMEDIR/.config" XDG_DATA_HOME="$HOMEDIR/.local/share" \
    XDG_STATE_HOME="$HOMEDIR/.local/state" \
    XDG_CACHE_HOME="$HOMEDIR/.cache" QT_QPA_PLATFORM=xcb QTWEBENGINE_DISABLE_SANDBOX=1 \
    gio launch "$ENTRY" "$DOC" >>"$WORK/app.log" 2>&1 || fail "gio launch failed"

WIN=$(find_window Zentaril 60)
[ -n "$WIN" ] || fail "no window titled Zentaril"
APP=$(xdotool getwindowpid "$WIN")
[ -n "$APP" ] || fail "the window names no process"
[ "$(readlink -f "/proc/$APP/exe")" = "$(readlink -f "$PROGRAM/Zentaril")" ] || fail "the window is not the installed program's"
# Qt's German texts come from the program folder's own copy (mapped by the
# translator), not from Qt's.
grep -qF "$PROGRAM/translations/qtbase_de.qm" "/proc/$APP/maps" || fail "the program did not load its own translations"
# The entry's StartupWMClass matches the window, so docks group it under the entry.
xdotool search --class '^Zentaril$' | grep -qx "$WIN" || fail "the window's class is not Zentaril"
xdotool windowfocus --sync "$WIN" || fail "cannot focus the window"
sleep 1

# The document window holds the file: a character typed at its start and
# Ctrl+S change exactly the file that was named.
xdotool key --clearmodifiers x ctrl+s
for _ in $(seq 50); do
    [ "$(od -An -c "$DOC" | tr -d ' \n')" = 'x<p>Hallo</p>\r\n' ] && break
    sleep 0.2
done
[ "$(od -An -c "$DOC" | tr -d ' \n')" = 'x<p>Hallo</p>\r\n' ] ||
    fail "the named file did not get the typed character: $(od -An -c "$DOC")"
[ "$(ls "$DOCS" | wc -l)" -eq 1 ] || fail "files were written beside the document: $(ls "$DOCS")"
# Nothing failed on the way: an error box would be a second window.
SHOWN=$(xdotool search --onlyvisible --pid "$APP" 2>/dev/null)
[ "$(echo "$SHOWN" | wc -l)" -eq 1 ] ||
    fail "more than the main window is shown: $(for w in $SHOWN; do xdotool getwindowname "$w"; done)"

# The preview: the web engine comes with its first showing, from the module
# in the program folder, and the frame keeps its window. The tab
# "Browservorschau" lies at a fixed place from the frame's corner while the
# document window stays where it opened.
grep -q libQt6WebEngineCore "/proc/$APP/maps" && fail "the web engine was loaded before the preview"
eval "$(xdotool getwindowgeometry --shell "$WIN")"
xdotool mousemove $((X + 287)) $((Y + 54)) click 1
for _ in $(seq 100); do
    grep -qF "$PROGRAM/libzentaril_preview.so" "/proc/$APP/maps" && break
    sleep 0.2
done
grep -qF "$PROGRAM/libzentaril_preview.so" "/proc/$APP/maps" ||
    fail "the preview did not load the installed module: $(grep -o '/[^ ]*preview[^ ]*' "/proc/$APP/maps" | sort -u)"
sleep 2
[ "$(xdotool search --onlyvisible --name '^Zentaril$')" = "$WIN" ] ||
    fail "the frame's window changed with the preview: $(xdotool search --onlyvisible --name '^Zentaril$')"
# The preview's window lies inside the frame's: no other top-level window.
SHOWN=$(xdotool search --onlyvisible --maxdepth 1 --pid "$APP" 2>/dev/null)
[ "$SHOWN" = "$WIN" ] ||
    fail "windows besides the frame: $(for w in $SHOWN; do [ "$w" = "$WIN" ] || xdotool getwindowname "$w"; done)"
xdotool windowfocus --sync "$WIN"

# Ctrl+Q closes the (saved) document, the second Ctrl+Q quits.
xdotool key --clearmodifiers ctrl+q
sleep 1
ctrl_q_quits "$WIN" || fail "the program did not quit"

# --- Installing again updates the shipped data but keeps the program list
# the user saved.
chmod -R u+w "$PROGRAM"
printf '/usr/bin/gimp\r\n\r\nmeine Seite.htm\r\n\r\n\r\n' >"$LIST"
cp "$LIST" "$WORK/saved.txt"
for shipped in "$SOURCE"/data/Daten/*; do
    [ -f "$shipped" ] && [ "$(basename "$shipped")" != Programmpfade.txt ] &&
        printf 'veraltet' >"$PROGRAM/Daten/$(basename "$shipped")"
done
cmake --install "$BUILD" --prefix "$PREFIX" >"$WORK/install.log" 2>&1 || fail "the second cmake --install failed"
cmp -s "$LIST" "$WORK/saved.txt" || fail "the second install changed the saved program list: $(od -An -c "$LIST")"
for shipped in "$SOURCE"/data/Daten/*; do
    [ -f "$shipped" ] && [ "$(basename "$shipped")" != Programmpfade.txt ] || continue
    cmp -s "$shipped" "$PROGRAM/Daten/$(basename "$shipped")" || fail "$(basename "$shipped") was not updated"
done

# The same rule on a data folder that ships a program list and clipbook
# pages: the first install brings the shipped list, a later one keeps the
# list the user saved but updates the pages.
SHIPPED="$WORK/shipped"
STAGED="$WORK/staged/Daten"
mkdir -p "$SHIPPED"
printf 'Tags\r\n' >"$SHIPPED/Index.txt"
printf '<b></b>\r\n' >"$SHIPPED/1.txt"
printf '\r\n\r\n\r\n\r\n\r\n' >"$SHIPPED/Programmpfade.txt"
touch "$SHIPPED/.keep"
touch -d '2001-01-01' "$SHIPPED"/*
install_data() {
    cmake -DZENTARIL_DATA_SOURCE="$SHIPPED" -DZENTARIL_DATA_DIR="$STAGED" \
        -P "$SOURCE/desktop/InstallData.cmake" >"$WORK/install.log" 2>&1 || fail "installing the data failed"
}
install_data
for name in Index.txt 1.txt Programmpfade.txt; do
    cmp -s "$SHIPPED/$name" "$STAGED/$name" || fail "$name was not installed"
done
[ -e "$STAGED/.keep" ] && fail ".keep was installed"
printf 'C:\\Programme\\x.exe\r\n\r\n\r\n\r\n\r\n' >"$STAGED/Programmpfade.txt"
cp "$STAGED/Programmpfade.txt" "$WORK/saved.txt"
printf 'Tags\r\nListen\r\n' >"$SHIPPED/Index.txt"
install_data
cmp -s "$STAGED/Programmpfade.txt" "$WORK/saved.txt" || fail "installing again replaced the saved program list"
cmp -s "$SHIPPED/Index.txt" "$STAGED/Index.txt" || fail "installing again did not update Index.txt"
echo "1 passed, 0 failed"
