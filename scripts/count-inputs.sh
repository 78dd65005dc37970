#!/usr/bin/env bash
# Counts the inputs (a click, a drag, a key) that two edits take with the
# pencil alone and with the drawing tools, by driving the editor on a virtual
# X screen with xdotool: "ж" 9 x 8 drawn into an empty glyph, and the
# diaeresis of "ё" moved one cell left. Each edit is made twice, once each
# way, on two glyphs of a font made from DejaVu Sans, and the script checks
# that both ways give the same glyph. Choosing the glyph and the window's
# activation after a dialog (a virtual screen has no window manager) are not
# counted.
#
# Usage: scripts/count-inputs.sh   (after building aafedit and aaftool)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
if [ -z "${AAF_COUNT_DISPLAY:-}" ]; then
    exec xvfb-run --auto-servernum --server-args="-screen 0 1600x1000x24 -nolisten tcp" \
        env AAF_COUNT_DISPLAY=1 bash "$0" "$@"
fi
W=$(mktemp -d)
aaftool="$ROOT/build/tools/aaftool"
"$aaftool" from-ttf /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf -o "$W/dejavu.aaf" --size 24 \
    --encoding cp866 --hgap 1 --vgap 2 >/dev/null 2>&1
# ж (166) and з (167) empty at 9 x 8; Є (242) a copy of ё (241).
"$aaftool" dump "$W/dejavu.aaf" | awk '
    /^glyph / { skip = ($2 == 166 || $2 == 167 || $2 == 242); copy = ($2 == 241) }
    copy && /^glyph / { yo = "glyph 242 " $3 "\n"; print; next }
    copy && NF { yo = yo $0 "\n" }
    !skip { print }
    END {
        for (g = 166; g <= 167; g++) { print ""; print "glyph " g " 9x8"; for (r = 0; r < 8; r++) print "000000000" }
        printf "\n%s", yo
    }' >"$W/count.txt"
"$aaftool" build "$W/count.txt" -o "$W/count.aaf"
home=$W/home; rm -rf "$home"; mkdir -p "$home/.config/aafedit"; chmod 700 "$home"
printf '[preview]\nencoding=cp866\n' >"$home/.config/aafedit/aafedit.conf"
HOME=$home XDG_RUNTIME_DIR=$home "$ROOT/build/src/aafedit" "$W/count.aaf" >"$W/editor.log" 2>&1 &
editor=$!
trap 'kill $editor 2>/dev/null; rm -rf "$W"' EXIT
main=$(timeout 10 xdotool search --sync --onlyvisible --name '^Редактор AAF' | head -1)
sleep 1
X0=280; Y0=$((48 + 19))
n=0
cx() { echo $((X0 + $1 * 10 + 5)); }
cy() { echo $((Y0 + $1 * 10 + 5)); }
click() { # [button] x y  (cells)
    local b=1; if [ $# = 3 ]; then b=$1; shift; fi
    xdotool mousemove --window "$main" $(cx $1) $(cy $2); sleep 0.1; xdotool click $b; sleep 0.1; n=$((n + 1)); }
drag() { # [button] x1 y1 x2 y2: the pointer passes over every cell between, as a hand moves it
    local b=1; if [ $# = 5 ]; then b=$1; shift; fi
    xdotool mousemove --window "$main" $(cx $1) $(cy $2); sleep 0.1
    xdotool mousedown $b; sleep 0.1
    local steps=$(( ${3}-${1} )); steps=${steps#-}; local dy=$(( ${4}-${2} )); dy=${dy#-}
    [ $dy -gt $steps ] && steps=$dy
    for ((i = 1; i <= steps; i++)); do
        xdotool mousemove --window "$main" $(( $(cx $1) + ($(cx $3) - $(cx $1)) * i / steps )) \
            $(( $(cy $2) + ($(cy $4) - $(cy $2)) * i / steps )); sleep 0.05
    done
    xdotool mouseup $b; sleep 0.1; n=$((n + 1)); }
key() { xdotool key "$1"; sleep 0.2; n=$((n + 1)); }
# With no window manager, a click activates the window again after a dialog (not counted).
activate() { xdotool mousemove --window "$main" 150 420; sleep 0.1; xdotool click 1; sleep 0.3; }
goto() { activate; xdotool key ctrl+g; sleep 0.5; xdotool type "$1"; xdotool key Return; sleep 0.5; activate; }
report() { echo "$1: $n inputs"; n=0; }

# ж with the pencil: the stem, the rows where the arms meet it, each other diagonal cell.
goto ж
drag 4 0 4 7; drag 3 3 5 3; drag 3 4 5 4
for c in "0 0" "1 1" "2 2" "2 5" "1 6" "0 7" "8 0" "7 1" "6 2" "6 5" "7 6" "8 7"; do click $c; done
report "ж, pencil"
# ж with the tools: the line, four arms and the stem.
goto з
key l
drag 0 0 3 3; drag 3 4 0 7; drag 8 0 5 3; drag 5 4 8 7; drag 4 0 4 7
report "ж, tools"
key b; n=0

# ё's diaeresis one cell left with the pencil: each changed column, each intensity chosen.
goto ё
key 5; drag 3 0 3 1; drag 5 0 5 1
key 7; drag 4 0 4 1; drag 8 0 8 1
key 1; drag 7 0 7 1
key 2; drag 10 0 10 1
drag 3 6 0 6 1; drag 3 11 0 11 1
report "ё, pencil"
key 9; n=0
# With the tools: the selection over both dots, the Left key.
goto Є
key m
drag 3 0 12 1
key Left
report "ё, tools"
key b; n=0
activate; xdotool key ctrl+shift+s; sleep 1; xdotool type "$W/counted.aaf"; xdotool key Return; sleep 1
# The same glyphs both ways.
"$aaftool" dump "$W/counted.aaf" >"$W/counted.txt"
glyph() { awk -v g="glyph $1 " 'index($0, g) == 1 { p = 1; next } p && !NF { exit } p' "$W/counted.txt"; }
[ "$(glyph 166)" = "$(glyph 167)" ] && [ -n "$(glyph 166 | tr -d '0\n')" ] || { echo "ж differs" >&2; exit 1; }
[ "$(glyph 241)" = "$(glyph 242)" ] || { echo "ё differs" >&2; exit 1; }
echo "both ways give the same glyphs"
