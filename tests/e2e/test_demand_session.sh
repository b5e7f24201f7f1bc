#!/usr/bin/env bash
# A user enters Analysis in DEMAND mode with Restart SAVE, types statements (a merge/partition
# statement among them), sees their output and an error, and leaves with alt-x: the typed lines
# are the command file, the error is in VORA.LOG. Then the command file holds an endless program:
# RUN shows the Executive screen while it runs and alt-x stops it; STEP echoes and waits; a
# SIGTERM while it runs keeps the problem. No work file of an Analysis is left behind.
. "$(dirname "$0")/lib.sh"

no_work_files() {
  [ ! -e "$WORK/AB.SPL" ] || fail "$1: AB.SPL left behind"
  [ ! -e "$WORK/AB.INS" ] || fail "$1: AB.INS left behind"
}

start
wait_for "Please enter the Problem Identification (1-3 char.) :"
keys a b Enter
wait_for "Select Main Option for Problem : AB"
keys a
wait_for "Executive Selection"
wait_for "DEMAND"
keys Down Right Space
wait_for "Executive Controller"
keys "x = 2" Enter
keys "print x" Enter
wait_for "X        =            2"
keys "define a, 2, 3" Enter "a = a + 1" Enter "b = a[2, 2:3]" Enter "print b" Enter
wait_for "B        --- ROW :     1"
wait_for "     1  1.0000E+00  1.0000E+00"
keys "y = ((x)" Enter
wait_for "*** ERROR   5 LINE   7"
wait_for "PARENTHESIS GROUPING IS NOT BALANCED"
keys M-x
wait_for "Select Main Option for Problem : AB"
no_work_files "DEMAND"
printf 'X = 2\nPRINT X\nDEFINE A, 2, 3\nA = A + 1\nB = A[2, 2:3]\nPRINT B\nY = ((X)\n' >"$WORK/expected.cmd"
cmp -s "$WORK/AB.CMD" "$WORK/expected.cmd" || fail "AB.CMD is not the typed lines: $(cat "$WORK/AB.CMD")"
grep -qx '\*\*\* ERROR   5 LINE   7' "$WORK/VORA.LOG" || fail "the error line is not in VORA.LOG"
grep -qx 'PARENTHESIS GROUPING IS NOT BALANCED' "$WORK/VORA.LOG" || fail "the message is not in VORA.LOG"

# A program that never waits for a key.
printf 'N = 0\n10: N = N + 1\nGOTO 10\n' >"$WORK/AB.CMD"
keys a
wait_for "RUN"
keys Space
wait_for "Executive Controller"
keys M-x
wait_for "Select Main Option for Problem : AB" 2
no_work_files "RUN left with alt-x"

# STEP: each instruction's source line is echoed on row 10; every one after the first waits for
# a key, and alt-x at the wait ends the Analysis.
row() { screen_text | sed -n "$(($1 + 1))p"; }
keys a
wait_for "RUN"
keys Right Space
wait_for "Executive Controller"
wait_for "N = 0"
[ "$(row 10)" = "N = 0" ] || fail "STEP: row 10 is '$(row 10)', expected the first source line"
keys Enter
wait_for "10: N = N + 1"
[ "$(row 9)" = "N = 0" ] && [ "$(row 10)" = "10: N = N + 1" ] || fail "STEP: the echo did not scroll"
keys M-x
wait_for "Select Main Option for Problem : AB"
no_work_files "STEP left with alt-x"

keys a
wait_for "RUN"
keys Space
wait_for "Executive Controller"
kill -TERM "$(program_pid)"
status=$(exit_status)
[ "$status" = 143 ] || fail "SIGTERM during RUN: status $status, expected 143"
expect_terminal_restored
no_work_files "SIGTERM during RUN"
[ -f "$WORK/AB.RST" ] || fail "SIGTERM during RUN: the problem was not kept"
[ -f "$WORK/B.AB" ] || fail "SIGTERM during RUN: matrix B was not written"
echo ok
