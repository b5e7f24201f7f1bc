#!/usr/bin/env bash
# A user asks for help, enters a problem id, sees the main menu, moves the highlight and quits through
# "Quit Program", keeping the problem.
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
echo ok
