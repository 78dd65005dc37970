#!/usr/bin/env bash
# Fails when a C++ source file (.cpp, .h) under src/ or tools/ is not named in
# ARCHITECTURE.md, listing each file it misses. A file is named by its base name
# in backticks, with or without a folder and an extension (`GameText`,
# `GameText.*`, `src/font/text/GameText.h`). The test command runs this.
# Usage: check-architecture.sh [DOCUMENT]   (default: ARCHITECTURE.md)
set -euo pipefail
AAF_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
doc="${1:-$AAF_ROOT/ARCHITECTURE.md}"
if [ ! -r "$doc" ]; then
    echo "cannot read $doc" >&2
    exit 1
fi
cd "$AAF_ROOT"

# Every word of every span in backticks, as a base name: the folder and the
# extension (.cpp, .h, .*) taken off.
declare -A named=()
while IFS= read -r name; do
    [ -n "$name" ] && named[$name]=1
done < <(grep -o '`[^`]*`' "$doc" | grep -oE '[A-Za-z0-9_./-]+' |
    sed -E 's#.*/##; s#\.(cpp|h)$##; s#\.$##')

# The sources by base name: Foo.cpp and Foo.h are one name.
declare -A files=()
while IFS= read -r f; do
    base=$(basename "$f")
    stem=${base%.*}
    files[$stem]="${files[$stem]:+${files[$stem]} }$f"
done < <(find src tools -type f \( -name '*.cpp' -o -name '*.h' \) | LC_ALL=C sort)

missing=()
for stem in "${!files[@]}"; do
    [ -n "${named[$stem]:-}" ] || missing+=("\`$stem\` (${files[$stem]})")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "$(basename "$doc") does not name ${#missing[@]} of ${#files[@]} source files;" \
        "give each a line with its name in backticks:" >&2
    printf '  %s\n' "${missing[@]}" | LC_ALL=C sort >&2
    exit 1
fi
echo "All ${#files[@]} source file names are in $(basename "$doc")."
