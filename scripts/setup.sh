#!/bin/bash
# Shared by run.sh and test.sh: installs the Debian packages that are missing,
# then configures and builds. Safe to run again: it installs nothing that is
# there and rebuilds only what changed.
# Usage: source scripts/setup.sh; zentaril_build [TARGET...]
set -euo pipefail

ZENTARIL_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$ZENTARIL_ROOT/build}

# Compiler and build tools, clang with libFuzzer and the sanitizers' runtime
# and symbolizer (the test command's fuzzing), Qt 6 with the web engine and
# the German translations, OpenGL headers for Qt's CMake files, the fonts
# that stand in for "Courier New" and "MS Sans Serif", Google Benchmark, the
# X server and tools of the smoke test, the print spooler (the print tests
# start a private one) with its client library's headers, and the PDF tools
# that read printed jobs back.
ZENTARIL_PACKAGES=(
    cmake ninja-build g++ pkg-config
    clang libclang-rt-14-dev llvm
    qt6-base-dev qt6-base-dev-tools qt6-webengine-dev libqt6webenginecore6-bin
    qt6-translations-l10n libgl-dev libegl-dev libvulkan-dev
    fonts-liberation fontconfig
    libbenchmark-dev
    xvfb xauth xdotool
    dbus-bin dbus-daemon at-spi2-core  # accessibility events in a test: a session bus and the AT-SPI bus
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

# The sanitizer build: every program with AddressSanitizer, LeakSanitizer and
# UBSan (undefined behaviour stops the program), in build-asan/. Optimised
# lightly, with line tables only (enough for the reports' stack traces), and
# with Qt's own assertions on. The benchmarks are left out: they are built in
# build/ already and never run, so building them here would check nothing
# more.
SANITIZER_BUILD_DIR=${SANITIZER_BUILD_DIR:-$ZENTARIL_ROOT/build-asan}
zentaril_build_sanitized() {
    zentaril_install_packages
    cmake -S "$ZENTARIL_ROOT" -B "$SANITIZER_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" -DZENTARIL_ASAN=ON -DZENTARIL_BENCH=OFF
    cmake --build "$SANITIZER_BUILD_DIR" -j "$(nproc)"
}

# The fuzz targets of tests/fuzz, built with clang and libFuzzer (with
# AddressSanitizer and UBSan) in build-fuzz/.
FUZZ_BUILD_DIR=${FUZZ_BUILD_DIR:-$ZENTARIL_ROOT/build-fuzz}
zentaril_build_fuzz() {
    zentaril_install_packages
    CC=clang CXX=clang++ cmake -S "$ZENTARIL_ROOT" -B "$FUZZ_BUILD_DIR" -G Ninja \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZENTARIL_FUZZ=ON
    cmake --build "$FUZZ_BUILD_DIR" -j "$(nproc)"
}
