#!/usr/bin/env bash
# The binary run from a shell without a terminal: zebvora --run PID with its output, errors and
# exit statuses, the problem kept for the next run, the lock against a second program, and the
# informational options.
. "$(dirname "$0")/shell_lib.sh"

printf 'X = 2\nDEFINE Q, 1, 2\nQ = Q + X\nPRINT X\nDISPLAY Q\n' >ABC.CMD
run --run abc
expect 0 "X        =            2
Q        --- ROW :     1
     1  2.0000E+00  2.0000E+00" ""
[ -f Q.ABC ] && [ -f ABC.RST ] || fail "the problem was not kept"
[ ! -e ABC.SPL ] && [ ! -e ABC.INS ] || fail "work files left behind"
[ ! -e ABC.LCK ] || fail "the lock file outlived the run"

# The next run finds Q as the first left it.
printf 'R = Q * 3\nPRINT R\n' >ABC.CMD
run --run ABC
expect 0 "R        --- ROW :     1
     1  6.0000E+00  6.0000E+00" ""

# A translation error: its two lines on standard error, nothing run.
printf 'PRINT Q\nY = NOPE + 1\n' >ABC.CMD
run --run ABC
expect 1 "" "*** ERROR   9 LINE   2
NOPE     MUST BE A PREDEFINED VARIABLE OR MATRIX"

run --run XYZ
expect 2 "" "XYZ.CMD: no such command file"
[ ! -e XYZ.LCK ] || fail "a lock file was made for a problem without a command file"

# Another program holds the problem.
printf 'PRINT Q\n' >ABC.CMD
status=0
flock ABC.LCK "$BIN" --run ABC </dev/null >out.txt 2>err.txt || status=$?
expect 2 "" "Problem ABC is open in another ZEB/vora"

# SIGTERM during a run that would never end: the keep path, then 128 + 15. While it runs, a
# second program is refused the problem.
printf 'DEFINE T, 1, 1\nT = T + 4\nX = 0\n10: X = X + 1\nGOTO 10\n' >ABC.CMD
"$BIN" --run ABC </dev/null >first.txt 2>first-err.txt &
pid=$!
# The instruction file tells that the run has begun.
for _ in $(seq 200); do [ -e ABC.INS ] && break; sleep 0.05; done
[ -e ABC.INS ] || fail "the run did not begin"
run --run ABC
expect 2 "" "Problem ABC is open in another ZEB/vora"
sleep 0.2
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
[ "$status" = 143 ] || fail "exit status $status after SIGTERM, expected 143"
[ -f T.ABC ] || fail "the matrix of a stopped run was not kept"
[ ! -e ABC.LCK ] || fail "the lock file outlived the two runs"

# Output that cannot be written is no success: a full device, and a file that may not grow
# past 1 KB (the matrix file does not fit).
printf 'X = 1\nPRINT X\n' >ABC.CMD
status=0
"$BIN" --run ABC </dev/null >/dev/full 2>err.txt || status=$?
[ "$status" = 1 ] || fail "exit status $status with the output on a full device, expected 1"
[ "$(cat err.txt)" = "zebvora: standard output: No space left on device" ] || fail "stderr: '$(cat err.txt)'"
printf 'DEFINE B, 20, 20\nB = B + 1\n' >ABC.CMD
status=0
(
  trap '' XFSZ
  ulimit -f 1
  exec "$BIN" --run ABC </dev/null >out.txt 2>err.txt
) || status=$?
[ "$status" = 1 ] || fail "exit status $status with files limited to 1 KB, expected 1"
grep -q "^Cannot write B.ABC: File too large$" err.txt || fail "stderr: '$(cat err.txt)'"

# Output nobody reads any more (a pipe into head): the run stops keeping the problem, 128 + 13.
rm -f P.ABC
printf 'DEFINE P, 1, 1\nP = P + 2\nI = 0\n10: I = I + 1\nPRINT I\nGOTO 10\n' >ABC.CMD
(
  s=0
  "$BIN" --run ABC </dev/null 2>err.txt || s=$?
  echo "$s" >status.txt
) | head -1 >out.txt
status=$(cat status.txt)
[ "$status" = 141 ] || fail "exit status $status when the output's reader went, expected 141"
[ -f P.ABC ] || fail "the matrix of a run whose output's reader went was not kept"
[ ! -e ABC.SPL ] || fail "ABC.SPL left behind"

run --help
[ "$status" = 0 ] && grep -q -- "--run PID" out.txt && [ ! -s err.txt ] || fail "--help"
run --version
expect 0 "zebvora (ZEB/vora) Version 1.0" ""
run --bogus
[ "$status" = 2 ] && [ ! -s out.txt ] && grep -q "unknown option --bogus" err.txt && grep -q -- "--run PID" err.txt ||
  fail "an unknown option"
echo ok
