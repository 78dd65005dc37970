#!/usr/bin/env bash
# Fails when a tracked C++ source of the project differs from what clang-format
# (with the project's .clang-format) makes of it, naming the files. Run
# `clang-format -i` on them to fix it. The test command runs this.
set -euo pipefail
AAF_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
CLANG_FORMAT="${CLANG_FORMAT:-$(command -v clang-format || command -v clang-format-14 || true)}"
if [ -z "$CLANG_FORMAT" ]; then
    echo "clang-format is missing (Debian package clang-format)" >&2
    exit 1
fi
cd "$AAF_ROOT"
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    echo "not a git checkout: the tracked sources cannot be listed" >&2
    exit 1
fi
mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
drift=()
for f in "${files[@]}"; do
    [ -f "$f" ] || continue
    "$CLANG_FORMAT" --dry-run -Werror "$f" >/dev/null 2>&1 || drift+=("$f")
done
if [ ${#drift[@]} -gt 0 ]; then
    echo "${#drift[@]} of ${#files[@]} sources are not formatted (clang-format -i FILE...):" >&2
    printf '  %s\n' "${drift[@]}" >&2
    exit 1
fi
echo "All ${#files[@]} sources are formatted."
