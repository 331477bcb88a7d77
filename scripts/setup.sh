#!/bin/bash
# Shared by run.sh and test.sh: installs the Debian packages that are missing,
# then configures and builds. Safe to run again: it installs nothing that is
# there and rebuilds only what changed.
# Usage: source scripts/setup.sh; zentaril_build [TARGET...]
set -euo pipefail

ZENTARIL_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$ZENTARIL_ROOT/build}

# Compiler and build tools, Qt 6 with the web engine and the German
# translations, OpenGL headers for Qt's CMake files, the fonts that stand in
# for "Courier New" and "MS Sans Serif", Google Benchmark, the X server
# and tools of the smoke test, the print spooler (the print tests start a
# private one) with its client library's headers, and the PDF tools that read
# printed jobs back.
ZENTARIL_PACKAGES=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-webengine-dev libqt6webenginecore6-bin
    qt6-translations-l10n libgl-dev libegl-dev libvulkan-dev
    fonts-liberation fontconfig
    libbenchmark-dev
    xvfb xauth xdotool
    desktop-file-utils libglib2.0-bin  # install test: entry check, start as the desktop does
    cups cups-client poppler-utils libcups2-dev
)

zentaril_install_packages() {
    local missing=() p
    for p in "${ZENTARIL_PACKAGES[@]}"; do
        dpkg -s "$p" 2>/dev/null | grep -q '^Status: install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y "${missing[@]}"
}

zentaril_build() {
    zentaril_install_packages
    cmake -S "$ZENTARIL_ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
    if [ $# -gt 0 ]; then
        cmake --build "$BUILD_DIR" -j "$(nproc)" --target "$@"
    else
        cmake --build "$BUILD_DIR" -j "$(nproc)"
    fi
}
