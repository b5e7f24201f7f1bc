#!/usr/bin/env bash
# What the program sends to the terminal: start-up time to the welcome screen, the bytes of the
# first full main menu (a whole-screen draw, the reference), of one highlight move and of a
# one-line scroll of the page view; and beside them, on the same kind of pseudo-terminal, what
# less sends to scroll one line of a file holding the same rows. The times of the steps that wait
# for the output to settle include its 150 ms of quiet.
#
# The page view's scroll is what the terminal library makes of it: the cursor to the data window's
# top, one delete-line, the new row's text from its first digit, and the cursor back onto the
# element. That last move is an absolute one when the element lies in column slot 2..6 (the
# library's rule for moves of more than 8 cells inside the row), so the scroll costs 4 bytes more
# there than in slot 1; less writes its new line at the screen's bottom and scrolls with a newline,
# which a window below a header cannot do.
set -euo pipefail
build=${1:-build/bench}
bin="$build/src/zebvora"
tool="$build/bench/pty_tool"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$tool" "$bin" "$work" \
  "wait:Problem Identification" "report:exec to welcome screen" \
  "send:ab\r" "wait:Version 1.0" "settle" "report:first main menu (full draw)" \
  "send:\e[B" "settle" "report:one highlight move (Down)" \
  "send:\e[A" "settle" "send:e" "wait:Edit Module" "send:n" "wait:Matrix Name" "send:b\r" "wait:ROWS" \
  "send:40\r" "wait:COLUMNS" "send:6\r" "wait:Hilbert" "send:H " "settle" "send:\ex" "settle" \
  "send:d" "wait:Display Module" "send: " "wait:MATRIX : B" "send:\e[1;5F" "settle" "report:-" \
  "send:\e[B" "settle" "report:page view: one-line scroll (Down)" \
  "send:\e[D\e[D\e[D\e[D\e[D" "settle" "report:-" \
  "send:\e[B" "settle" "report:  the same, cursor in column slot 1" \
  "send:\ex" "settle" "send:\ex" "settle" "send:q" "wait:DELETE" "send:n\r" "settle" | grep -v '^- '

# The same rows as the page view shows them, in a file for less.
awk 'BEGIN { for (i = 1; i <= 40; ++i) { printf "%6d", i; for (j = 1; j <= 6; ++j) printf "%12.4E", 1 / (i + j - 1); print "" } }' \
  > "$work/rows.txt"
if command -v less > /dev/null; then
  "$tool" "$(command -v less)" "$work" arg:rows.txt "wait:rows.txt" "settle" "report:-" \
    "send:j" "settle" "report:less: one-line scroll of the same rows (j)" "send:q" "settle" | grep -v '^- '
fi
