#!/usr/bin/env bash
# What the program sends to the terminal: start-up time to the welcome screen, the bytes of the
# first full main menu (a whole-screen draw, the reference) and of one highlight move. The times
# of the steps that wait for the output to settle include its 150 ms of quiet.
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
  "send:q" "wait:DELETE" "send:n\r" "settle"
