#!/bin/bash
# Builds Zentaril and installs it for the current user (installing missing
# Debian packages first): the program folder PREFIX/lib/zentaril with its
# Daten folder, the launcher PREFIX/bin/zentaril, the menu entry and the icons
# under PREFIX/share. Installing again updates the program and keeps the
# program list the user saved. The install step brings the desktop's caches
# of menu entries and icons up to date where their tools exist.
# Usage: bash scripts/install.sh [PREFIX]   (default: ~/.local)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
PREFIX=${1:-$HOME/.local}
zentaril_build Zentaril zentaril_icons
cmake --install "$BUILD_DIR" --prefix "$PREFIX"
echo "Installed: $PREFIX/bin/zentaril"
case ":$PATH:" in
    *":$PREFIX/bin:"*) ;;
    *) echo "Note: $PREFIX/bin is not on this shell's PATH; the menu entry works all the same." ;;
esac
