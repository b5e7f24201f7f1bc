#!/usr/bin/env bash
# What the page view sends to the terminal: the first full page of a 40 x 6 matrix, a cursor
# move, one Down at the bottom row (the page scrolls by one line) and one PgDn (a new page). The
# scroll should cost about one line of output, the PgDn about a page. Times include the 150 ms
# of quiet each step waits for.
set -euo pipefail
build=${1:-build/bench}
bin="$build/src/zebvora"
tool="$build/bench/pty_tool"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$tool" "$bin" "$work" \
  "wait:Problem Identification" "send:ab\r" "wait:Version 1.0" "settle" \
  "send:e" "wait:Edit Module" "send:n" "wait:Matrix Name" "send:b\r" "wait:ROWS" "send:40\r" \
  "wait:COLUMNS" "send:6\r" "wait:Hilbert" "send:H " "settle" "send:\ex" "settle" \
  "send:d" "wait:Display Module" "settle" "report:(setting up: a 40 x 6 Hilbert matrix)" \
  "send: " "wait:MATRIX : B" "settle" "report:page view of 40 x 6 (full draw)" \
  "send:\e[1;5F" "settle" "report:ctrl-End (the cursor moves)" \
  "send:\e[B" "settle" "report:Down at the bottom row (one-line scroll)" \
  "send:\e[6~" "settle" "report:PgDn (a new page)" \
  "send:\ex" "settle" "send:\ex" "settle" "send:q" "wait:DELETE" "send:n\r" "settle"
