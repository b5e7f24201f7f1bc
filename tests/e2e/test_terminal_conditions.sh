#!/usr/bin/env bash
# The program refuses to run without a terminal or on one that cannot address the cursor, waits for a small window to grow, and on
# SIGTERM gives the terminal back and ends.
. "$(dirname "$0")/lib.sh"

# Not a terminal: one line on stderr and status 2.
set +e
"$BIN" < /dev/null > "$WORK/out" 2> "$WORK/err"
status=$?
set -e
[ "$status" = 2 ] || fail "without a terminal: status $status, expected 2"
[ "$(wc -l < "$WORK/err")" = 1 ] || fail "without a terminal: expected one line on stderr"
grep -q "terminal" "$WORK/err" || fail "the stderr line does not say what is wrong"

# A terminal that cannot place the cursor (TERM=dumb) is refused the same way, before anything
# is drawn on it.
tm new-session -d -s dumb -x 80 -y 25 -c "$WORK" \
  "env TERM=dumb '$BIN' 2> '$WORK/dumb.err'; echo \$? > '$WORK/dumb.status'; sleep 60"
for _ in $(seq 200); do [ -s "$WORK/dumb.status" ] && break; sleep 0.05; done
[ "$(cat "$WORK/dumb.status" 2>/dev/null)" = 2 ] || fail "TERM=dumb: status $(cat "$WORK/dumb.status" 2>/dev/null), expected 2"
[ "$(cat "$WORK/dumb.err")" = "zebvora: the terminal cannot address the cursor" ] || fail "TERM=dumb: stderr '$(cat "$WORK/dumb.err")'"
[ -z "$(tm capture-pane -p -t dumb | tr -d ' \n')" ] || fail "TERM=dumb: something was drawn"

# Too small: a message, then the program once the window is large enough.
start 70 20
wait_for "needs a terminal of at least 80 x 25"
tm resize-window -t zv -x 80 -y 25
wait_for "Welcome to ZEB/vora"

keys x y z Enter
wait_for "Select Main Option for Problem : XYZ"
kill -TERM "$(program_pid)"
status=$(exit_status)
[ "$status" = 143 ] || fail "after SIGTERM: status $status, expected 143"
expect_terminal_restored
[ -f "$WORK/XYZ.RST" ] || fail "after SIGTERM the problem was not kept"

# A hang-up keeps the problem as well.
stop_server
start
wait_for "Please enter the Problem Identification"
keys h u p Enter
wait_for "Select Main Option for Problem : HUP"
# A new matrix exists only in memory when the line drops.
keys e
wait_for "Edit Module"
keys n
wait_for "Enter the Matrix Name :"
keys h Enter
wait_for "Enter number of ROWS:"
keys 2 Enter
wait_for "Enter number of COLUMNS:"
keys 2 Enter
wait_for "Hilbert  A(I,J) ="
keys H Space
wait_for "Edit Module"
[ ! -f "$WORK/H.HUP" ] || fail "the new matrix was written before the hang-up"
kill -HUP "$(program_pid)"
status=$(exit_status)
[ "$status" = 129 ] || fail "after SIGHUP: status $status, expected 129"
[ -f "$WORK/HUP.RST" ] || fail "after SIGHUP the problem was not kept"
[ -f "$WORK/H.HUP" ] || fail "after SIGHUP the new matrix was not written"
echo ok
