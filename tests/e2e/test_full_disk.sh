#!/usr/bin/env bash
# A run without a terminal on a disk that fills (a small tmpfs of its own): at every amount of
# free space the run either does everything it was asked (its output written, the problem kept)
# and ends with 0, or ends with another status and says why on standard error. Needs root and
# a mount namespace; skipped where there is none.
set -euo pipefail

BIN=$(readlink -f "$1")
if [ "$(id -u)" != 0 ] || ! unshare -m true 2>/dev/null; then
  echo "skipped: needs root and unshare -m"
  exit 77
fi
SCRATCH=$(mktemp -d)
trap 'rm -rf "$SCRATCH"' EXIT

cat >"$SCRATCH/inner.sh" <<'INNER'
set -euo pipefail
BIN=$1
SCRATCH=$2
DISK=$SCRATCH/disk
mkdir -p "$DISK"
mount -t tmpfs -o size=64k tmpfs "$DISK" 2>/dev/null || exit 77
cd "$DISK"
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
succeeded=0
refused=0
# run FREE LISTING COMMANDS: one run with FREE KB free; LISTING is what a run that ends with 0
# must have written.
run() {
  local free=$1 listing=$2 commands=$3 status=0
  rm -f ./* ./.[!.]* 2>/dev/null || true
  printf '%b' "$commands" >T.CMD
  head -c $(((64 - free) * 1024)) /dev/zero >fill 2>/dev/null || true
  "$BIN" --run T </dev/null >out.txt 2>"$SCRATCH/err.txt" || status=$?
  local what="$free KB free, $(wc -l <T.CMD) lines"
  if [ "$status" = 0 ]; then
    succeeded=$((succeeded + 1))
    [ "$(cat out.txt)" = "$listing" ] || fail "$what: exit 0 but the output is '$(cat out.txt)'"
    [ -f Q.T ] && [ -f T.RST ] || fail "$what: exit 0 but the problem was not kept"
    [ ! -s "$SCRATCH/err.txt" ] || fail "$what: exit 0 with '$(cat "$SCRATCH/err.txt")'"
  else
    refused=$((refused + 1))
    [ "$status" = 1 ] || fail "$what: exit status $status"
    [ -s "$SCRATCH/err.txt" ] || fail "$what: exit status $status and no word why"
  fi
  [ ! -e T.LCK ] || fail "$what: the lock file outlived the run"
}
for free in 0 4 8 12 16 20 24 28 32 40; do
  # One line: its work-file record is still in memory when the copy ends.
  run "$free" "" 'DEFINE Q, 1, 1\n'
  run "$free" "Q        --- ROW :     1
     1  7.0000E+00" 'DEFINE Q, 1, 1\nQ = Q + 7\nPRINT Q\n'
done
[ "$succeeded" -gt 0 ] && [ "$refused" -gt 0 ] || fail "$succeeded runs ended with 0, $refused with a failure"
INNER

status=0
unshare -m bash "$SCRATCH/inner.sh" "$BIN" "$SCRATCH" || status=$?
[ "$status" = 77 ] && echo "skipped: no tmpfs could be mounted"
[ "$status" = 0 ] && echo ok
exit "$status"
