#!/usr/bin/env bash
# A user in DEMAND mode with Restart SAVE types a statement longer than the command line: the
# line takes 79 characters, the next one rings the terminal's bell, and Enter refuses the
# statement (message 2 "L") instead of running what the line took. The refused line is not kept
# in the command file.
. "$(dirname "$0")/lib.sh"

bells="$WORK/bells"
start
tm set-hook -g alert-bell "run-shell 'echo bell >>$bells'"
wait_for "Please enter the Problem Identification (1-3 char.) :"
keys a b Enter
wait_for "Select Main Option for Problem : AB"
keys a
wait_for "Executive Selection"
keys Down Right Space
wait_for "Executive Controller"
keys "z = 1" Enter

blanks=$(printf '%71s' '')
keys -l "z = 5$blanks*10"
full="Z = 5$blanks*10"  # the 79 characters the line holds
wait_for "$full"
keys 0
i=0
while [ ! -e "$bells" ]; do
  i=$((i + 1))
  [ "$i" -gt 200 ] && fail "a character past the end of the line did not ring the bell"
  sleep 0.05
done
keys Enter
wait_for "*** ERROR   2 LINE   2"
wait_for "L-TABLE LENGTH EXCEEDED"
keys "print z" Enter
wait_for "Z        =            1"
keys M-x
wait_for "Select Main Option for Problem : AB"
printf 'Z = 1\nPRINT Z\n' >"$WORK/expected.cmd"
cmp -s "$WORK/AB.CMD" "$WORK/expected.cmd" || fail "AB.CMD is not the lines kept: $(cat "$WORK/AB.CMD")"
echo ok
