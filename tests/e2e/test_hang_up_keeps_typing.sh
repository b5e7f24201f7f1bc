#!/usr/bin/env bash
# A user keeps a problem with H, starts again, types a value into H in the element editor, and
# the terminal hangs up before the editor is left: the keep path writes the value typed. The
# same for a value still being typed, before Enter.
. "$(dirname "$0")/lib.sh"

start
wait_for "Problem Identification"
keys a b c Enter
wait_for "Select Main Option for Problem : ABC"
keys e
wait_for "Edit Module"
keys n
wait_for "Enter the Matrix Name :"
keys h Enter
wait_for "Enter number of ROWS:"
keys 3 Enter
wait_for "Enter number of COLUMNS:"
keys 3 Enter
wait_for "Hilbert  A(I,J) ="
keys H Space
wait_for "Edit Module"
keys M-x
wait_for "Select Main Option"
keys q
wait_for "Do You Want to DELETE Restart Information ?"
keys n Enter
status=$(exit_status)
[ "$status" = 0 ] || fail "exit status $status, expected 0"

tm kill-server
start
wait_for "Problem Identification"
keys a b c Enter
wait_for "Select Main Option for Problem : ABC"
keys e
wait_for "Edit Module"
keys Space
wait_for "FACTOR =  1.0000E+00"
keys 7 Enter
wait_for "     1  7.0000E+00  5.0000E-01  3.3333E-01"
kill -HUP "$(program_pid)"
status=$(exit_status)
[ "$status" = 129 ] || fail "exit status $status after a hang-up, expected 129"

# Element (1, 1) is the first value of the first run: 7.0 as a little-endian double.
first=$(od -An -tx1 -j 60 -N 8 "$WORK/H.ABC" | tr -d ' \n')
[ "$first" = 0000000000001c40 ] || fail "H.ABC holds $first at (1, 1), not 7.0"

stop_server
start
wait_for "Problem Identification"
keys a b c Enter
wait_for "Select Main Option for Problem : ABC"
keys e
wait_for "Edit Module"
keys Space
wait_for "FACTOR =  1.0000E+00"
keys 2 . 5
wait_for "H[1,1]= 2.5"
kill -HUP "$(program_pid)"
status=$(exit_status)
[ "$status" = 129 ] || fail "exit status $status after a hang-up while typing, expected 129"
first=$(od -An -tx1 -j 60 -N 8 "$WORK/H.ABC" | tr -d ' \n')
[ "$first" = 0000000000000440 ] || fail "H.ABC holds $first at (1, 1), not the 2.5 being typed"
echo ok
