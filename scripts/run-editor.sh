#!/usr/bin/env bash
# Builds the editor and starts it.
set -euo pipefail
AAF_ROOT="$(cd "$(dirname "$0")/.." && pwd)"
. "$AAF_ROOT/scripts/deps.sh"
aaf_ensure_packages
aaf_configure
cmake --build "$AAF_ROOT/build" --target aafedit
exec "$AAF_ROOT/build/src/aafedit" "$@"
