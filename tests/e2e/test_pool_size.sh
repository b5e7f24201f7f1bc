#!/usr/bin/env bash
# The pool's size from the command line: a problem made with a large pool remembers it and the
# next run without --pool computes with it; a problem of the default size keeps the plain restart
# file; sizes the pool cannot have are refused before anything of the problem is touched.
. "$(dirname "$0")/shell_lib.sh"

# The last record of a restart file as hex bytes.
last_record() { tail -c 16 "$1" | od -An -tx1 | tr -s ' \n' ' '; }

printf 'DEFINE A, 300, 300\nA = A + 1\n' >ABC.CMD
run --pool 1M --run ABC
[ "$status" = 0 ] || fail "--pool 1M: exit status $status ($(cat err.txt))"
[ "$(last_record ABC.RST)" = " 08 00 00 00 50 4f 4f 4c 40 42 0f 00 08 00 00 00 " ] ||
  fail "the restart file does not end in the pool size: $(last_record ABC.RST)"

printf 'B = A * 2\nX = B(300, 300)\nPRINT X\n' >ABC.CMD
run --run ABC
[ "$status" = 0 ] && [ "$(cat out.txt)" = "X        =   2.000000E+00" ] ||
  fail "the remembered pool was not used: status $status, out '$(cat out.txt)', err '$(cat err.txt)'"

# The default size: settings, count and one matrix record, nothing after them.
printf 'DEFINE Q, 1, 2\nQ = Q + 1\n' >DEF.CMD
run --run DEF
[ "$status" = 0 ] && [ "$(stat -c %s DEF.RST)" = 75 ] || fail "the default restart file is not the plain layout"

snapshot() { for f in *; do [ "$f" = out.txt ] || [ "$f" = err.txt ] || md5sum "$f"; done; }
before=$(snapshot)
for size in 0 -5000 4999 4k 500000001 501M abc 5G 1.5M; do
  for mode in "--run ABC" ""; do
    # shellcheck disable=SC2086
    run $mode --pool "$size"
    [ "$status" = 2 ] && [ ! -s out.txt ] || fail "--pool $size $mode: status $status"
    grep -q "^zebvora: --pool $size: " err.txt || fail "--pool $size $mode: stderr '$(cat err.txt)'"
  done
done
[ "$(snapshot)" = "$before" ] || fail "a refused size touched the problem's files"
[ ! -e ABC.LCK ] || fail "a refused size took the lock"

run --help
[ "$status" = 0 ] && grep -q -- "--pool N" out.txt || fail "--help says nothing of --pool"
echo ok
