#!/usr/bin/env bash
# Makes aaftool's manual page from its own help: help2man reads `aaftool --help`
# and `--version`, and each command's `--help` follows as a section of its own.
# Usage: aaftool-man.sh AAFTOOL OUT.1
set -euo pipefail
tool=$1
out=$2
include=$(mktemp)
trap 'rm -f "$include"' EXIT

# The commands are the first words of the lines under "Commands:" (continuation
# lines are indented further).
commands=$("$tool" --help | sed -n '/^Commands:/,/^$/p' | awk 'NR > 1 && /^  [^ ]/ { print $1 }')
{
    echo '[COMMAND OPTIONS]'
    for c in $commands; do
        echo ".SS \"aaftool $c\""
        echo '.nf'
        # The help names the program by the path it was started with; the page
        # names the command. Backslashes and leading dots are escaped for roff.
        "$tool" "$c" --help |
            sed -e "1s|^Usage: [^ ]*|Usage: aaftool $c|" -e 's/\\/\\e/g' -e "s/^\\([.']\\)/\\\\\\&\\1/"
        echo '.fi'
    done
} > "$include"

help2man --no-info --no-discard-stderr --section=1 \
    --name="inspect, convert and render Fallout AAF fonts" \
    --include="$include" --output="$out" "$tool"
