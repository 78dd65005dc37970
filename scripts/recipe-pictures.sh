#!/bin/bash
# Makes the pictures of the translator's recipe in docs/aaftool.md: a Latin game
# font set (two AAF fonts and a FON font, made here from DejaVu and misc-fixed)
# completed to Ukrainian with merge, edit and compose, and drawn with render.
# Usage: bash scripts/recipe-pictures.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
T="${1:-build}/tools/aaftool"
TTF=/usr/share/fonts/truetype/dejavu
PCF=/usr/share/fonts/X11/misc/6x13.pcf.gz
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
game="$work/game"
mkdir -p "$game/text/english"

# The Latin set: codes 0..127 only, as in an English game's fonts.
"$T" from-ttf "$TTF/DejaVuSans.ttf" --size 11 -o "$work/sans.aaf" >/dev/null 2>&1
"$T" from-ttf "$TTF/DejaVuSerif.ttf" --size 13 --levels 9 -o "$work/serif.aaf" >/dev/null 2>&1
"$T" from-font "$PCF" --size 13 -o "$work/fixed.aaf" >/dev/null 2>&1
for f in sans serif fixed; do
    "$T" edit "$work/$f.aaf" --codes 128-255 --clear --trim -o "$work/$f.aaf" >/dev/null
done
cp "$work/sans.aaf" "$game/FONT1.AAF"
cp "$work/serif.aaf" "$game/text/english/font3.aaf"
"$T" to-fon "$work/fixed.aaf" -o "$game/font5.fon" 2>/dev/null

# The recipe, as docs/aaftool.md shows it.
LETTERS="АБВГҐДЕЄЖЗИЙКЛМНОПРСТУФХЦЧШЩЬЮЯабвгґдеєжзийклмнопрстуфхцчшщьюяЁё"
mkdir -p "$work/uk"
"$T" merge "$game/FONT1.AAF" --from "$TTF/DejaVuSans.ttf" --match-height \
    --encoding cp1251 --chars "$LETTERS" -o "$work/uk/FONT1.AAF" >/dev/null
"$T" merge "$game/text/english/font3.aaf" --from "$TTF/DejaVuSerif.ttf" --match-height \
    --encoding cp1251 --chars "$LETTERS" -o "$work/uk/font3.aaf" >/dev/null
"$T" merge "$game/font5.fon" --from "$PCF" --size 13 \
    --encoding cp1251 --chars "$LETTERS" -o "$work/uk/font5.fon" >/dev/null
"$T" edit "$work"/uk/* --encoding cp1251 --copy I:І --copy i:і -o "$work/uk" >/dev/null
"$T" compose "$work"/uk/* --encoding cp1251 --missing uk -o "$work/uk" >/dev/null
"$T" coverage --game "$work/uk" --language uk --encoding cp1251 >/dev/null

text="Їжак ґедзь, єнот і щука - Йосип"
"$T" render "$game/FONT1.AAF" "Hedgehog, gadfly, raccoon and pike" --color 30C030 --scale 2 \
    -o docs/recipe-latin.png
"$T" render "$work/uk/FONT1.AAF" "$text" --encoding cp1251 --color 30C030 --scale 2 \
    -o docs/recipe-font1.png
"$T" render "$work/uk/font3.aaf" "$text" --encoding cp1251 --color E0C040 --scale 2 \
    -o docs/recipe-font3.png
"$T" render "$work/uk/font5.fon" "$text" --encoding cp1251 --color 30C030 --scale 2 \
    -o docs/recipe-font5.png
echo "docs/recipe-*.png written"
