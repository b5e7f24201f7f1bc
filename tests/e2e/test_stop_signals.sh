#!/usr/bin/env bash
# SIGINT stops the program the way SIGTERM does, keeping the problem; a stop that arrives while
# the quit step ends never turns a complete quit into a failure.
. "$(dirname "$0")/lib.sh"

# A matrix that exists only in memory is written when SIGINT comes.
start
wait_for "Please enter the Problem Identification"
keys i n t Enter
wait_for "Select Main Option for Problem : INT"
keys e
wait_for "Edit Module"
keys n
wait_for "Enter the Matrix Name :"
keys g Enter
wait_for "Enter number of ROWS:"
keys 3 Enter
wait_for "Enter number of COLUMNS:"
keys 3 Enter
wait_for "Hilbert  A(I,J) ="
keys H Space
wait_for "Edit Module"
kill -INT "$(program_pid)"
status=$(exit_status)
[ "$status" = 130 ] || fail "after SIGINT: status $status, expected 130"
expect_terminal_restored
[ -f "$WORK/INT.RST" ] || fail "after SIGINT the problem was not kept"
[ -f "$WORK/G.INT" ] || fail "after SIGINT the new matrix was not written"

# SIGTERM close behind the last key of the quit: whichever comes first, the problem is kept and
# the status is the quit's (0) or the stop's (143), never a failure.
for delay in 0 0.005 0.01 0.02 0.04; do
  stop_server
  rm -f "$WORK"/*
  start
  wait_for "Please enter the Problem Identification"
  keys r a c Enter
  wait_for "Select Main Option for Problem : RAC"
  keys q
  wait_for "Do You Want to DELETE Restart Information ?"
  pid=$(program_pid)
  keys n Enter
  sleep "$delay"
  kill -TERM "$pid" 2>/dev/null || true
  status=$(exit_status)
  [ "$status" = 0 ] || [ "$status" = 143 ] || fail "SIGTERM $delay s after the quit: status $status"
  expect_terminal_restored
  [ -f "$WORK/RAC.RST" ] || fail "SIGTERM $delay s after the quit: the problem was not kept"
done
echo ok
