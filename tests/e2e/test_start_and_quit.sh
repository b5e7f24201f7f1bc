#!/usr/bin/env bash
# A user asks for help, enters a problem id, sees the main menu, moves the highlight and quits through
# "Quit Program", keeping the problem; then opens it again and quits deleting it, which leaves no
# file of the problem behind.
. "$(dirname "$0")/lib.sh"

start
wait_for "Please enter the Problem Identification (1-3 char.) :"
# Help for the question comes from the help file built with the program, then the question again.
keys M-h
wait_for "PROBLEM IDENTIFICATION"
keys Space
wait_for "Please enter the Problem Identification (1-3 char.) :"
keys a b Enter
wait_for "Select Main Option for Problem : AB"
wait_for "Version 1.0"
keys Down Down Up
keys q
wait_for "Do You Want to DELETE Restart Information ?"
keys n Enter
status=$(exit_status)
[ "$status" = 0 ] || fail "exit status $status, expected 0"
expect_terminal_restored
[ -f "$WORK/AB.RST" ] || fail "the problem was not kept"
[ ! -e "$WORK/AB.LCK" ] || fail "the lock file outlived the run"

stop_server
start
wait_for "Please enter the Problem Identification (1-3 char.) :"
keys a b Enter
wait_for "Select Main Option for Problem : AB"
keys q
wait_for "Do You Want to DELETE Restart Information ?"
keys y Enter
wait_for "Are You SURE ???"
keys y Enter
status=$(exit_status)
[ "$status" = 0 ] || fail "exit status $status after the delete, expected 0"
left=$(cd "$WORK" && ls -A)
[ -z "$left" ] || fail "files left after the delete: $left"
echo ok
