#!/usr/bin/env bash
# Refreshes translations/aafedit_en.ts from the editor's sources: new texts
# come in unfinished, texts no longer in the sources go. Fill in the new
# entries with Qt Linguist (/usr/lib/qt6/bin/linguist) or by hand.
# With --check, refreshes a temporary copy instead and fails when any text of
# the sources lacks its English translation (the test command runs this).
set -euo pipefail
AAF_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
LUPDATE="${LUPDATE:-$(command -v lupdate || echo /usr/lib/qt6/bin/lupdate)}"
TS="$AAF_ROOT/translations/aafedit_en.ts"

# The editor's sources; the core and aaftool speak English and are left out.
sources=("$AAF_ROOT/src")
lupdate_args=(-no-obsolete -locations none -source-language ru_RU -target-language en
              -extensions cpp,h -silent)

if [ "${1:-}" != "--check" ]; then
    "$LUPDATE" "${lupdate_args[@]}" "${sources[@]}" -ts "$TS"
    echo "Entries to translate: $(grep -c 'type="unfinished"' "$TS" || true)"
    exit 0
fi

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
cp "$TS" "$tmp/aafedit_en.ts"
"$LUPDATE" "${lupdate_args[@]}" "${sources[@]}" -ts "$tmp/aafedit_en.ts"
# Every message needs a finished, non-empty translation.
missing="$(grep -n -B3 -E 'type="unfinished"|<translation></translation>|<translation/>' \
    "$tmp/aafedit_en.ts" | grep '<source>' || true)"
if [ -n "$missing" ]; then
    echo "Texts without an English translation (run scripts/update-translations.sh and fill them in):" >&2
    echo "$missing" | sed 's/^[0-9]*-\s*/  /' >&2
    exit 1
fi
echo "The English translation is complete."
