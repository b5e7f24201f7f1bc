#!/usr/bin/env bash
# A user creates H as a 3 x 3 Hilbert matrix from Edit, sees it in Display, changes an element,
# quits keeping the problem, starts again and finds H with the change.
. "$(dirname "$0")/lib.sh"

start
wait_for "Problem Identification"
keys a b Enter
wait_for "Select Main Option for Problem : AB"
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

keys d
wait_for "Display Module"
keys Space
wait_for "MATRIX : H         [    3,    3]"
wait_for "     1  1.0000E+00  5.0000E-01  3.3333E-01"
wait_for "     2  5.0000E-01  3.3333E-01  2.5000E-01"
wait_for "     3  3.3333E-01  2.5000E-01  2.0000E-01"
keys M-x
wait_for "Display Module"
keys M-x
wait_for "Select Main Option"

keys e
wait_for "Edit Module"
keys Space
wait_for "FACTOR =  1.0000E+00"
keys Down Right 9 Enter
wait_for "     2  5.0000E-01  9.0000E+00  2.5000E-01"
keys M-x
wait_for "Edit Module"
keys M-x
wait_for "Select Main Option"
keys q
wait_for "Do You Want to DELETE Restart Information ?"
keys n Enter
status=$(exit_status)
[ "$status" = 0 ] || fail "exit status $status, expected 0"
[ -f "$WORK/H.AB" ] || fail "H.AB was not written"

stop_server
start
wait_for "Problem Identification"
keys a b Enter
wait_for "Select Main Option for Problem : AB"
keys d
wait_for "Display Module"
keys Space
wait_for "MATRIX : H         [    3,    3]"
wait_for "     2  5.0000E-01  9.0000E+00  2.5000E-01"
wait_for "     3  3.3333E-01  2.5000E-01  2.0000E-01"
keys M-x M-x
wait_for "Select Main Option"
keys q
wait_for "DELETE"
keys n Enter
status=$(exit_status)
[ "$status" = 0 ] || fail "exit status $status at the second quit, expected 0"
echo ok
