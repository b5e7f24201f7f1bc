#!/usr/bin/env bash
# A user opens the command file from Edit > CMD, types two statements, splits a line, saves with F4
# and leaves; opens it again, finds the text and PID.BAK, changes it and declines to save; adds a
# PRINT, saves on leaving and runs the file from the Analysis; then a hang-up or a SIGINT inside the
# editor saves the changed text.
. "$(dirname "$0")/lib.sh"

start
wait_for "Problem Identification"
keys a b Enter
wait_for "Select Main Option for Problem : AB"
keys e
wait_for "Edit Module"
keys c
wait_for "AB.CMD"
wait_for "INS "
keys -l "x = 1"
keys Enter
keys -l "y = x + 2"
wait_for "Y = X + 2"
wait_for "  10"
# Split "Y = X + 2" before the "+" and join it again with Del at the end of the first part.
keys Left Left Left Enter
wait_for "+ 2"
keys Up F6 DC
keys F4
keys M-x
wait_for "Select Main Option for Problem : AB"
[ "$(cat "$WORK/AB.CMD")" = "$(printf 'X = 1\nY = X + 2')" ] || fail "AB.CMD holds: $(cat "$WORK/AB.CMD")"

keys e
wait_for "Edit Module"
keys c
wait_for "Y = X + 2"
[ "$(cat "$WORK/AB.BAK")" = "$(printf 'X = 1\nY = X + 2')" ] || fail "AB.BAK holds: $(cat "$WORK/AB.BAK")"
keys F9
keys M-x
wait_for "Save Changes ?"
keys n Enter
wait_for "Select Main Option for Problem : AB"
[ "$(cat "$WORK/AB.CMD")" = "$(printf 'X = 1\nY = X + 2')" ] || fail "a declined save changed AB.CMD"

# A line added at the end, saved on leaving, and the file run from the Analysis.
keys e
wait_for "Edit Module"
keys c
wait_for "Y = X + 2"
keys End F6 Enter
keys -l "print y"
wait_for "PRINT Y"
keys M-x
wait_for "Save Changes ?"
keys y Enter
wait_for "Select Main Option for Problem : AB"
[ "$(cat "$WORK/AB.CMD")" = "$(printf 'X = 1\nY = X + 2\nPRINT Y')" ] || fail "AB.CMD holds: $(cat "$WORK/AB.CMD")"
keys a
wait_for "Executive Selection"
wait_for "RUN"
keys Space
wait_for "Y        =            3"
wait_for "END OF RUN, PRESS ANY KEY"
keys Space
wait_for "Select Main Option for Problem : AB"

keys e
wait_for "Edit Module"
keys c
wait_for "Y = X + 2"
keys -l "z"
wait_for "ZX = 1"
kill -HUP "$(program_pid)"
status=$(exit_status)
[ "$status" = 129 ] || fail "after SIGHUP: status $status, expected 129"
[ "$(cat "$WORK/AB.CMD")" = "$(printf 'ZX = 1\nY = X + 2\nPRINT Y')" ] || fail "after SIGHUP AB.CMD holds: $(cat "$WORK/AB.CMD")"
[ -f "$WORK/AB.RST" ] || fail "after SIGHUP the problem was not kept"

# SIGINT from outside takes the same path.
tm kill-server
start
wait_for "Problem Identification"
keys a b Enter
wait_for "Select Main Option for Problem : AB"
keys e
wait_for "Edit Module"
keys c
wait_for "ZX = 1"
keys -l "w"
wait_for "WZX = 1"
kill -INT "$(program_pid)"
status=$(exit_status)
[ "$status" = 130 ] || fail "after SIGINT: status $status, expected 130"
[ "$(head -n 1 "$WORK/AB.CMD")" = "WZX = 1" ] || fail "after SIGINT AB.CMD holds: $(cat "$WORK/AB.CMD")"
[ "$(head -n 1 "$WORK/AB.BAK")" = "ZX = 1" ] || fail "after SIGINT AB.BAK holds: $(cat "$WORK/AB.BAK")"
expect_terminal_restored
echo ok
