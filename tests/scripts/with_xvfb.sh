#!/bin/bash
# Runs a command against an X server of its own on a free display, with Qt on
# the real X platform, and stops the server afterwards, also when the command
# fails or hangs.
# Usage: with_xvfb.sh COMMAND [ARG...]
set -u
source "$(dirname "$0")/xvfb.sh"
start_xvfb || exit 1
export QT_QPA_PLATFORM=xcb
"$@"
