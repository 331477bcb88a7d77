#!/bin/bash
# Runs a command as with_xvfb.sh does, with Qt's accessibility active: Qt
# on X11 sends accessibility events only while the AT-SPI bus says a reader
# listens, or, with QT_LINUX_ACCESSIBILITY_ALWAYS_ON set, while that bus is
# there at all. So the command gets a session bus of its own, the AT-SPI
# bus started on it, and the variable. Both buses end with the command.
# Usage: with_accessibility.sh COMMAND [ARG...]
set -u
if [ -z "${ZENTARIL_OWN_SESSION_BUS:-}" ]; then
    ZENTARIL_OWN_SESSION_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
if ! dbus-send --session --dest=org.a11y.Bus --print-reply /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null; then
    echo "FAIL: the AT-SPI bus does not start (at-spi2-core)"
    exit 1
fi
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
bash "$(dirname "$0")/with_xvfb.sh" "$@"
