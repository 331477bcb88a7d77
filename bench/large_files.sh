#!/bin/bash
# A large HTML file opened in the real program under an X server of its own,
# as a user opens it: the file named on the command line, the time until the
# program has finished loading (its processor time stops growing), its
# resident memory then against the program started without a file, and the
# end of the text reached, typed into and saved, compared byte for byte.
# Usage: bench/large_files.sh PATH-TO-ZENTARIL [MEGABYTES]
set -u
EXE=$(readlink -f "$1")
MB=${2:-100}
source "$(dirname "$0")/../tests/scripts/xvfb.sh"

start_xvfb || exit 1

# Generated HTML, CR LF line breaks, no line break at the end.
perl -e '
    my ($size) = @ARGV;
    my $n = 0; my $out = "<html>\r\n<body>\r\n"; my $total = 0;
    while ($total + length($out) < $size) {
        my $k = $n % 5;
        $out .= $k == 0 ? "<h2 id=\"a$n\">Abschnitt $n</h2>\r\n"
              : $k == 1 ? "<p>Ein Absatz mit <b>fettem</b> Text, Nummer $n.</p>\r\n"
              : $k == 2 ? "<!-- Kommentar $n -->\r\n"
              : $k == 3 ? "\t<tr class=\"zeile\"><td>Zelle $n</td></tr>\r\n"
              :           "Nur Text in Zeile $n\r\n";
        $n++;
        if (length($out) > 1 << 20) { print $out; $total += length($out); $out = ""; }
    }
    print $out, "</body></html>";
' $((MB * 1000 * 1000)) >"$WORK/gross.htm"
cp "$WORK/gross.htm" "$WORK/erwartet.htm"
printf '<p>' >>"$WORK/erwartet.htm"
SIZE=$(stat -c %s "$WORK/gross.htm")

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null; }
rss_bytes() { echo $(($(awk '{print $2}' "/proc/$1/statm") * $(getconf PAGESIZE))); }

# Starts the program (with the file, or without) and waits until it has
# settled: its processor time unchanged for two seconds. SETTLED is the
# seconds from the start to the last change.
start_settled() {
    local start now last ticks=-1 still=0 settled
    start=$(date +%s.%N)
    QT_QPA_PLATFORM=xcb QTWEBENGINE_DISABLE_SANDBOX=1 "$EXE" "$@" >"$WORK/app.log" 2>&1 &
    APP=$!
    settled=$start
    for _ in $(seq 3000); do
        sleep 0.1
        now=$(cpu_ticks "$APP")
        [ -n "$now" ] || { echo "the program ended: $(cat "$WORK/app.log")" >&2; return 1; }
        if [ "$now" != "$ticks" ]; then
            ticks=$now
            still=0
            settled=$(date +%s.%N)
        else
            still=$((still + 1))
            [ $still -ge 20 ] && break
        fi
    done
    SETTLED=$(echo "$settled - $start" | bc)
}

start_settled >/dev/null || exit 1
EMPTY=$(rss_bytes "$APP")
stop_app

start_settled "$WORK/gross.htm" || exit 1
SECONDS_TO_OPEN=$SETTLED
LOADED=$(rss_bytes "$APP")
WIN=$(xdotool search --onlyvisible --name '^Zentaril' 2>/dev/null | head -n1)
xdotool windowfocus --sync "$WIN" 2>/dev/null
sleep 0.5

# To the end of the text, a tag typed there, saved with Ctrl+S.
t0=$(date +%s.%N)
xdotool key --clearmodifiers ctrl+End
xdotool type --delay 50 "<p>"
t1=$(date +%s.%N)
before=$(stat -c %Y.%s "$WORK/gross.htm")
xdotool key --clearmodifiers ctrl+s
for _ in $(seq 600); do
    [ "$(stat -c %Y.%s "$WORK/gross.htm")" != "$before" ] && break
    sleep 0.1
done
t2=$(date +%s.%N)
sleep 1

printf 'file: %.1f MB of generated HTML\n' "$(echo "$SIZE / 1000000" | bc -l)"
printf 'opened (loading done, first screen painted, program idle): %.2f s\n' "$SECONDS_TO_OPEN"
printf 'resident memory: empty program %.1f MB, with the file %.1f MB: %.2f x the file above the empty program\n' \
    "$(echo "$EMPTY / 1000000" | bc -l)" "$(echo "$LOADED / 1000000" | bc -l)" \
    "$(echo "($LOADED - $EMPTY) / $SIZE" | bc -l)"
printf 'Ctrl+End and three keys typed: %.2f s; saved: %.2f s\n' \
    "$(echo "$t1 - $t0" | bc)" "$(echo "$t2 - $t1" | bc)"
if cmp -s "$WORK/gross.htm" "$WORK/erwartet.htm"; then
    echo "saved byte for byte: yes"
else
    echo "saved byte for byte: NO"
    exit 1
fi
