#!/usr/bin/env bash
# A shell run whose matrices do not fit the pool together (every statement evicts) is killed
# with SIGKILL at random moments, its keep at the end included. The next start-up finds every
# matrix file and ABC.RST as a keep left them: the problem as it was before the run, or as the
# run kept it, never a mix, and no working file of the run left behind.
[ -x /usr/bin/python3 ] || exit 77
. "$(dirname "$0")/shell_lib.sh"

# The problem on disk as text: each record of ABC.RST and each matrix file's shape and values,
# the stamps left out (two runs never share them), and whether every record agrees with the
# header of its file, as one keep writes both.
cat >state.py <<'EOF'
import os, struct, sys

def records(path):
    data = open(path, 'rb').read()
    out, i = [], 0
    while i < len(data):
        (n,) = struct.unpack_from('<i', data, i)
        out.append(data[i + 4:i + 4 + n])
        if struct.unpack_from('<i', data, i + 4 + n)[0] != n:
            raise SystemExit('damaged ' + path)
        i += 8 + n
    return out

def matrix(path):
    recs = records(path)
    date, time, used, rows, cols, form = struct.unpack('<iiihhh', recs[1])
    values = [0.0] * (rows * cols)
    k = 2
    while True:
        col, first, count = struct.unpack('<hhh', recs[k])
        if col == 0:
            break
        start = (col - 1) * rows + first - 1
        values[start:start + count] = struct.unpack('<%dd' % count, recs[k + 1])
        k += 2
    return (date, time, used, rows, cols, form), values

d = sys.argv[1]
lines = []
rst = records(os.path.join(d, 'ABC.RST'))
lines.append('settings ' + rst[0].hex())
for r in rst[2:]:
    name = r[:8].decode().strip()
    rows, cols, pool, pinned, state, date, time, size, used, form, spare = struct.unpack('<hhihhiiiihh', r[8:40])
    lines.append('record %s %d x %d used %d form %d state %d' % (name, rows, cols, used, form, state))
    head, _ = matrix(os.path.join(d, name + '.ABC'))
    lines.append('agrees %s %s' % (name, head == (date, time, used, rows, cols, form)))
for f in sorted(os.listdir(d)):
    if f.endswith('.ABC'):
        head, values = matrix(os.path.join(d, f))
        lines.append('file %s %d x %d %s' % (f, head[3], head[4], ','.join(repr(v) for v in values)))
print('\n'.join(lines))
EOF

# The problem before the run: four matrices of 40 x 40 and one of 2 x 2.
printf '%s\n' 'DEFINE A, 40, 40' 'A = A + 1' 'DEFINE B, 40, 40' 'B = B + 2' 'DEFINE C, 40, 40' 'C = C + 3' \
  'DEFINE D, 2, 2' 'D = D + 5' >ABC.CMD
"$BIN" --run ABC </dev/null >/dev/null 2>err.txt || fail "the problem was not made: $(cat err.txt)"
mkdir before && cp -p A.ABC B.ABC C.ABC D.ABC ABC.RST before/
python3 state.py before >before.txt

# The run: 350 statements that all evict, then every matrix changed, D gone, E new.
printf '%s\n' 'N = 0' '10: C = A * B' 'C = C / 80' 'A = C + B' 'A = A - B' 'B = A * C' 'B = B / 40' \
  'N = N + 1' 'IF (N - 50) 10, 20, 20' '20: A = A + 10' 'B = B + 20' 'C = C + 30' 'DEFINE D, 0, 0' 'E = A + B' \
  >run.cmd

restore() {
  find . -maxdepth 1 \( -name '*.ABC' -o -name '.*ABC*' -o -name 'ABC.*' \) -exec rm -f {} +
  cp -p before/* .
  cp run.cmd ABC.CMD
}

# The problem as the whole run keeps it, and how long the run takes.
restore
t0=$(date +%s%N)
"$BIN" --run ABC </dev/null >/dev/null 2>err.txt || fail "the run failed: $(cat err.txt)"
t1=$(date +%s%N)
python3 state.py . >after.txt
cmp -s before.txt after.txt && fail "the run changed nothing"
grep -q 'agrees .* False' after.txt && fail "a kept record disagrees with its file"
span=$(((t1 - t0) / 1000))

# The next run of the problem: its start-up finishes or undoes what the killed run left, and a
# run that loads no matrix keeps the problem as it found it.
open_problem() {
  printf 'X = 1\n' >ABC.CMD
  "$BIN" --run ABC </dev/null >/dev/null 2>err.txt || fail "trial $trial: the next run failed: $(cat err.txt)"
}

seen_before=0
seen_after=0
in_keep=0
for trial in 1 2 3 4 5 6 7 8 9; do
  restore
  "$BIN" --run ABC </dev/null >/dev/null 2>/dev/null &
  pid=$!
  case $((trial % 3)) in
    0)  # anywhere in the run
      delay=$((RANDOM * span * 11 / 10 / 32768))
      sleep "$(printf '%d.%06d' $((delay / 1000000)) $((delay % 1000000)))"
      ;;
    *)  # in its keep: once the keep file is there, at once or a little later
      while [ ! -e .ABC.RST.keep ] && kill -0 "$pid" 2>/dev/null; do :; done
      for ((i = 0; i < (trial % 3 - 1) * (RANDOM % 3000); i++)); do :; done
      ;;
  esac
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  [ -e .ABC.RST.keep ] && in_keep=$((in_keep + 1))
  open_problem
  python3 state.py . >found.txt || fail "trial $trial: the files cannot be read after the start-up"
  if cmp -s found.txt before.txt; then
    seen_before=$((seen_before + 1))
  elif cmp -s found.txt after.txt; then
    seen_after=$((seen_after + 1))
  else
    fail "trial $trial: the problem is neither as before nor as after the run: $(diff before.txt found.txt | head -5)"
  fi
  left=$(ls -A | grep -E '^\..*ABC.*\.(work|gone|keep)$' || true)
  [ -z "$left" ] || fail "trial $trial: files of the keep left behind: $left"
done
echo "ok ($seen_before as before, $seen_after as after the run, $in_keep killed during the keep)"
