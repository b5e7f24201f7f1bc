#!/usr/bin/env bash
# A user enters Analysis, types two statements in DEMAND mode, sees the value printed, leaves with
# alt-x and quits; no work file of the Analysis is left behind.
. "$(dirname "$0")/lib.sh"

start
wait_for "Please enter the Problem Identification (1-3 char.) :"
keys a b Enter
wait_for "Select Main Option for Problem : AB"
keys a
wait_for "Executive Selection"
wait_for "DEMAND"
keys Space
wait_for "Executive Controller"
keys "x = 2" Enter
keys "print x" Enter
wait_for "X        =            2"
keys M-x
wait_for "Select Main Option for Problem : AB"
[ ! -e "$WORK/AB.SPL" ] || fail "AB.SPL left behind"
[ ! -e "$WORK/AB.INS" ] || fail "AB.INS left behind"
keys q
wait_for "Do You Want to DELETE Restart Information ?"
keys n Enter
status=$(exit_status)
[ "$status" = 0 ] || fail "exit status $status, expected 0"
expect_terminal_restored
echo ok
