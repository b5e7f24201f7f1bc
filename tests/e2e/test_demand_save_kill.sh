#!/usr/bin/env bash
# DEMAND with Restart SAVE keeps each typed line in the command file as soon as it is typed: a
# SIGKILL after three lines, with a fourth half typed, finds the three in AB.CMD.
. "$(dirname "$0")/lib.sh"

start
wait_for "Please enter the Problem Identification (1-3 char.) :"
keys a b Enter
wait_for "Select Main Option for Problem : AB"
keys a
wait_for "Executive Selection"
wait_for "DEMAND"
keys Down Right Space
wait_for "Executive Controller"
keys "x = 1" Enter "y = x + 1" Enter "print y" Enter
wait_for "Y        =            2"
keys "z = 3"
wait_for "Z = 3"
kill -KILL "$(program_pid)"
for _ in $(seq 200); do [ "$(tm display-message -p -t zv '#{pane_dead}')" = 1 ] && break; sleep 0.05; done
[ "$(tm display-message -p -t zv '#{pane_dead}')" = 1 ] || fail "SIGKILL did not end the program"
printf 'X = 1\nY = X + 1\nPRINT Y\n' >"$WORK/expected.cmd"
cmp -s "$WORK/AB.CMD" "$WORK/expected.cmd" || fail "AB.CMD is not the three typed lines: $(cat "$WORK/AB.CMD")"
ls -A "$WORK" | grep -q '^\.AB\.CMD\.' && fail "a temporary command file was left behind"
echo ok
