# Runs the real binary without a terminal in a working directory of its own, removed at the end.
# Sourced by the test_*.sh scripts of the shell modes; $1 is the binary.
set -euo pipefail

BIN=$(readlink -f "$1")
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# run ARGS...: the program with no terminal anywhere; sets $status, out.txt and err.txt.
run() {
  status=0
  "$BIN" "$@" </dev/null >out.txt 2>err.txt || status=$?
}

# expect STATUS OUT ERR: what the last run ended with, wrote and told.
expect() {
  [ "$status" = "$1" ] || fail "exit status $status, expected $1 (stderr: $(cat err.txt))"
  [ "$(cat out.txt)" = "$2" ] || fail "standard output: '$(cat out.txt)', expected '$2'"
  [ "$(cat err.txt)" = "$3" ] || fail "standard error: '$(cat err.txt)', expected '$3'"
}
