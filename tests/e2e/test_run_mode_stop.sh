#!/usr/bin/env bash
# A command file full of errors, run in RUN mode: alt-x during the first five-second message
# ends the Analysis at once. A command file that never ends: SIGTERM stops it, and the keep path
# writes the matrix it made.
. "$(dirname "$0")/lib.sh"

for i in $(seq 20); do printf 'Y = (\n'; done >"$WORK/AB.CMD"
start
wait_for "Please enter the Problem Identification (1-3 char.) :"
keys a b Enter
wait_for "Select Main Option for Problem : AB"
keys a
wait_for "Executive Selection"
wait_for "RUN"
keys Space
wait_for "*** ERROR   3 LINE   1"
keys M-x
wait_for "Select Main Option for Problem : AB" 2
[ "$(grep -c '^\*\*\* ERROR' "$WORK/VORA.LOG")" = 1 ] || fail "alt-x did not end the translation at its first error"

printf 'DEFINE T, 1, 1\nT = T + 4\nX = 0\n10: X = X + 1\nGOTO 10\n' >"$WORK/AB.CMD"
keys a
wait_for "Executive Selection"
wait_for "RUN"
keys Space
# A running program does not wait for keys, so the screen is not brought up to date meanwhile:
# the instruction file tells that the run has begun.
for _ in $(seq 200); do [ -e "$WORK/AB.INS" ] && break; sleep 0.05; done
[ -e "$WORK/AB.INS" ] || fail "the run did not begin"
sleep 0.3
kill -TERM "$(program_pid)"
status=$(exit_status)
[ "$status" = 143 ] || fail "exit status $status, expected 143"
[ -f "$WORK/T.AB" ] || fail "the matrix made by the stopped run was not kept"
[ ! -e "$WORK/AB.SPL" ] || fail "AB.SPL left behind"
expect_terminal_restored
echo ok
