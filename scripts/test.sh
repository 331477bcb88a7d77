#!/bin/bash
# Builds everything (the benchmarks too, so they cannot rot; they are not run)
# after installing missing Debian packages, then runs every test. Tests that
# need an X server start their own.
# Usage: bash scripts/test.sh
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
zentaril_build
ctest --test-dir "$BUILD_DIR" --output-on-failure --timeout 600
