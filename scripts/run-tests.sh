#!/usr/bin/env bash
# Builds everything and runs every test: core (also under sanitizers), editor
# windows (offscreen), the command-line tool, the reader's fuzz target, a
# short run of each benchmark, and an install into a temporary folder with its
# desktop files validated. CTest's summary closes the run.
set -euo pipefail
AAF_ROOT="$(cd "$(dirname "$0")/.." && pwd)"
. "$AAF_ROOT/scripts/deps.sh"
aaf_ensure_packages
aaf_configure
cmake --build "$AAF_ROOT/build"
cd "$AAF_ROOT/build"
export QT_QPA_PLATFORM=offscreen
ctest --output-on-failure "$@"
