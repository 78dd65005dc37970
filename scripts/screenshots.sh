#!/usr/bin/env bash
# Makes the screenshots of README.md and docs/editor.md: starts the editor on a virtual X screen
# (Xvfb), opens a font that aaftool makes from DejaVu Sans, drives the windows
# with xdotool and saves each shot as docs/screenshots/NAME.png.
#
# Each shot is a function shot_NAME that brings the editor to what the shot
# shows, takes it with `take`, and leaves the main window on screen; SHOTS
# lists them in the order they run. To add a shot, write its function and add
# its name to SHOTS.
#
# Usage: scripts/screenshots.sh [OUTPUT_DIR]
set -euo pipefail
AAF_ROOT="$(cd "$(dirname "$0")/.." && pwd)"

if [ -z "${AAF_SCREENSHOTS_DISPLAY:-}" ]; then
    . "$AAF_ROOT/scripts/deps.sh"
    aaf_ensure_packages xvfb xdotool imagemagick
    aaf_configure
    cmake --build "$AAF_ROOT/build" --target aafedit aaftool
    # Again, on a screen of its own (the first free display number).
    exec xvfb-run --auto-servernum --server-args="-screen 0 1620x800x24 -nolisten tcp" \
        env AAF_SCREENSHOTS_DISPLAY=1 bash "$0" "$@"
fi

SHOTS=(${AAF_SHOTS:-picker main preview overview tools})
OUT=${1:-$AAF_ROOT/docs/screenshots}
# The glyph shown: "Ж" in code page 866, the code page of the picker's table.
ENCODING=cp866
CODE=134
MAIN_TITLE='^Редактор AAF-шрифтов для FALLOUT$'
PICKER_TITLE='^Выбор символа'
PREVIEW_TITLE='^Просмотр текста$'
# Where things are in the main window, in pixels from its top left corner with
# no window manager: the menu bar's height, the centre of the button "Выбор..."
# below it, and how much of the window the shot keeps (the window is larger
# than its controls when no window manager reports its frame).
MENU_HEIGHT=19
SELECT_BUTTON_X=92
SELECT_BUTTON_Y=$((MENU_HEIGHT + 219))
MAIN_SHOT_SIZE=630x$((MENU_HEIGHT + 376))

mkdir -p "$OUT"
work=$(mktemp -d)
editor=
cleanup() {
    [ -n "$editor" ] && kill "$editor" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

settle() { sleep "${1:-0.7}"; }
# Clicks at (X, Y) in WINDOW.
click() {
    xdotool mousemove --window "$1" "$2" "$3"
    settle 0.3
    xdotool click 1
}
# Keys to the window that has the keyboard focus.
keys() { xdotool key --delay 120 "$@"; }
# The visible window whose title matches, once it is there.
window() { timeout 10 xdotool search --sync --onlyvisible --name "$1" | head -1; }
# Saves WINDOW as NAME.png; import's options (a -crop) may follow.
take() {
    local name=$1 window=$2
    shift 2
    settle
    import -window "$window" "$@" +repage "$OUT/$name.png"
    echo "$OUT/$name.png"
}

# File > Open... (the fourth item), then the name typed into the dialog.
open_font() {
    click "$main" 20 $((MENU_HEIGHT / 2))
    settle 0.5
    keys Down Down Down Down Return
    settle 1
    xdotool type --delay 20 "$1"
    keys Return
    settle 1
}

# The character picker with the pointer on the glyph's cell (the title,
# which a window manager shows, names its code); a click there makes that
# glyph the current one.
shot_picker() {
    click "$main" "$SELECT_BUTTON_X" "$SELECT_BUTTON_Y"
    local picker
    picker=$(window "$PICKER_TITLE")
    # The cell of code C: column C mod 20, row C div 20, 14 x 12 pixels each.
    xdotool mousemove --window "$picker" $(((CODE % 20) * 14 + 7)) $(((CODE / 20) * 12 + 6))
    take picker "$picker"
    xdotool click 1
    settle
}

# The main window with the glyph on the grid, the pointer away from it.
shot_main() {
    xdotool mousemove 1000 760
    take main "$main" -crop "$MAIN_SHOT_SIZE+0+0"
}

# The editor with the text preview open below it (F2), a text in Ukrainian and
# Russian, a width limit and the Ukrainian letters the code page lacks.
shot_preview() {
    click "$main" 150 $((MENU_HEIGHT + 380))
    keys F2
    local preview
    preview=$(window "$PREVIEW_TITLE")
    # Over the empty part of the main window (no window manager places it).
    xdotool windowmove "$preview" 9 $((MENU_HEIGHT + 400))
    xdotool windowsize "$preview" 900 $((768 - MENU_HEIGHT - 400))
    settle 1
    take preview root -crop 912x768+0+0
}

# The main window with the overview of all glyphs beside it (F3): the current
# code framed, the Ukrainian letters the font lacks marked. The preview goes first.
shot_overview() {
    local preview
    preview=$(window "$PREVIEW_TITLE")
    xdotool windowunmap "$preview"
    click "$main" 150 $((MENU_HEIGHT + 380))
    keys F3
    local overview
    overview=$(window '^Все символы$')
    xdotool windowmove "$overview" 645 0
    xdotool windowsize "$overview" 970 795
    settle 1
    take overview root -crop 1620x800+0+0
}

# The drawing tools on "ё": a line being dragged over the grid, and the
# diaeresis selected and being moved, side by side; the neighbours' preview
# (F4) below the glyph's properties. Everything is taken back afterwards.
shot_tools() {
    local preview overview
    for title in "$PREVIEW_TITLE" '^Все символы$'; do
        for w in $(xdotool search --onlyvisible --name "$title" 2>/dev/null); do
            xdotool windowunmap "$w"
        done
    done
    # The grid's cell (X, Y) in the main window.
    cell() { echo $((280 + $1 * 10 + 5)) $((MENU_HEIGHT + 48 + $2 * 10 + 5)); }
    click "$main" 150 $((MENU_HEIGHT + 360))
    keys ctrl+g
    settle 0.5
    xdotool type --delay 20 "ё"
    keys Return
    settle 0.5
    click "$main" 150 $((MENU_HEIGHT + 360))
    keys F4 l
    xdotool mousemove --window "$main" $(cell 1 21)
    xdotool mousedown 1
    for x in 4 8 12 14; do
        xdotool mousemove --window "$main" $(cell $x $((21 - x / 2)))
        settle 0.1
    done
    take tools-line "$main" -crop "630x$((MENU_HEIGHT + 412))+0+0"
    xdotool mouseup 1
    settle 0.3
    keys ctrl+z m
    xdotool mousemove --window "$main" $(cell 3 0)
    xdotool mousedown 1
    xdotool mousemove --window "$main" $(cell 12 1)
    settle 0.2
    xdotool mouseup 1
    settle 0.3
    xdotool mousemove --window "$main" $(cell 6 1)
    xdotool mousedown 1
    xdotool mousemove --window "$main" $(cell 5 1)
    settle 0.1
    xdotool mousemove --window "$main" $(cell 4 2)
    take tools-select "$main" -crop "630x$((MENU_HEIGHT + 412))+0+0"
    xdotool mouseup 1
    settle 0.3
    keys ctrl+z Escape b F4
    convert "$OUT/tools-line.png" "$OUT/tools-select.png" -background white -splice 10x0 +append \
        -chop 10x0 "$OUT/tools.png"
    rm -f "$OUT/tools-line.png" "$OUT/tools-select.png"
    echo "$OUT/tools.png"
}

# The preview's settings, as if a user had chosen them.
mkdir -p "$work/.config/aafedit"
cat >"$work/.config/aafedit/aafedit.conf" <<'CONF'
[preview]
encoding=cp866
scale=1
shadow=true
limit=560
language=uk
text=Съешь же ещё этих мягких французских булок!\nЇжак і ґанок: 0123456789
[overview]
scale=1
CONF

"$AAF_ROOT/build/tools/aaftool" from-ttf /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf \
    -o "$work/dejavu24.aaf" --size 24 --encoding "$ENCODING" --hgap 1 --vgap 2 >/dev/null

# The editor with a home of its own, so that nothing of the user's shows.
HOME="$work" XDG_RUNTIME_DIR="$work" "$AAF_ROOT/build/src/aafedit" >"$work/aafedit.log" 2>&1 &
editor=$!
main=$(window "$MAIN_TITLE")
[ -n "$main" ] || { echo "the editor's window did not appear" >&2; cat "$work/aafedit.log" >&2; exit 1; }

open_font "$work/dejavu24.aaf"
for shot in "${SHOTS[@]}"; do
    "shot_$shot"
done
