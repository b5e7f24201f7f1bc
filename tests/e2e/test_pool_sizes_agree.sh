#!/usr/bin/env bash
# One program, the same output whatever the pool: a loop of products, transposed sums, scalings
# and partitions on two 20 x 20 matrices, run with the default pool (every statement evicts) and
# with pools a little larger, where the matrices in memory are packed over the space given up
# instead of being written out, and with one that holds everything.
. "$(dirname "$0")/shell_lib.sh"

# A 20 x 20 CSV of values that are not round: entry (i, j) is sin(seed * i + j).
matrix() {
  awk -v seed="$1" 'BEGIN { for (i = 1; i <= 20; i++) { line = ""; for (j = 1; j <= 20; j++)
    line = line (j > 1 ? "," : "") sprintf("%.17g", sin(seed * i + j)); print line } }'
}
matrix 3 >a.csv
matrix 7 >b.csv
cat >ST.CMD <<'PROGRAM'
I = 0
1: I = I + 1
C = A + B'
D = C * A
E = D - B
B = E * 0.5 + A
A = C' - D * 0.01
F = A[1:5, *]
IF (I - 40) 1, 2, 2
2: PRINT I
DISPLAY A
DISPLAY B
DISPLAY F
PROGRAM

for pool in 5000 6000 9000 20000; do
  mkdir "p$pool"
  cp ST.CMD a.csv b.csv "p$pool/"
  (
    cd "p$pool"
    "$BIN" --import ST A a.csv </dev/null >/dev/null || fail "pool $pool: --import of A failed"
    "$BIN" --import ST B b.csv </dev/null >/dev/null || fail "pool $pool: --import of B failed"
    "$BIN" --pool "$pool" --run ST </dev/null >out.txt 2>err.txt || fail "pool $pool: the run failed: $(cat err.txt)"
  )
done
[ "$(wc -l <p5000/out.txt)" -gt 200 ] || fail "the run printed too little: $(head -3 p5000/out.txt)"
for pool in 6000 9000 20000; do
  cmp -s p5000/out.txt "p$pool/out.txt" || fail "a pool of $pool values printed other results than one of 5000"
done
echo ok
