#!/bin/bash
# Builds Zentaril (installing missing Debian packages first) and starts it.
# Usage: bash scripts/run.sh [FILE]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
zentaril_build Zentaril
# The web engine refuses its sandbox when run as root.
[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
exec "$BUILD_DIR/bin/Zentaril" "$@"
