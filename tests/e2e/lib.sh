# Drives the real binary in a private tmux server: start it in a pane of a given size, wait for
# texts, send keys, read the exit status. Sourced by the test_*.sh scripts; $1 is the binary.
set -euo pipefail

BIN=$(readlink -f "$1")
SOCK="zv-e2e-$$-$RANDOM"
WORK=$(mktemp -d)
tm() { tmux -L "$SOCK" -f /dev/null "$@"; }

cleanup() {
  # A program still running keeps its problem when the terminal goes away, writing into $WORK
  # while it is being removed: it is stopped and waited for first.
  local pid i=0
  pid=$(tm display-message -p -t zv '#{pane_pid}' 2>/dev/null) || pid=""
  if [ -n "$pid" ] && [ "$(tm display-message -p -t zv '#{pane_dead}' 2>/dev/null)" = 0 ]; then
    kill -TERM "$pid" 2>/dev/null || true
    while [ "$(tm display-message -p -t zv '#{pane_dead}' 2>/dev/null)" = 0 ] && [ "$i" -lt 100 ]; do
      i=$((i + 1))
      sleep 0.05
    done
  fi
  tm kill-server 2>/dev/null || true
  rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$SOCK"
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  echo "--- screen:" >&2
  tm capture-pane -p -t zv 2>/dev/null >&2 || true
  exit 1
}

# stop_server: ends the tmux server (and the program in it) before the next start. A server
# that is still shutting down when the next client connects fails that client, so wait for it.
stop_server() {
  tm kill-server 2>/dev/null || true
  local i=0
  while [ -S "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$SOCK" ] && [ "$i" -lt 40 ]; do
    i=$((i + 1))
    sleep 0.05
  done
}

# start [columns rows]: the program in a fresh pane, working directory $WORK.
start() {
  local cols=${1:-80} rows=${2:-25} try
  for try in 1 2 3; do
    tm new-session -d -s zv -x "$cols" -y "$rows" -c "$WORK" "sleep 60" 2>/dev/null && break
    [ "$try" = 3 ] && fail "tmux did not start"
    sleep 0.2
  done
  tm set-option -t zv remain-on-exit on
  tm respawn-pane -k -t zv -c "$WORK" "env LANG=C.UTF-8 TERM=tmux-256color ESCDELAY=50 '$BIN'"
}

screen_text() { tm capture-pane -p -t zv; }

# wait_for TEXT [seconds]: until the pane shows TEXT.
wait_for() {
  local text=$1 limit=${2:-10} i=0
  while ! screen_text | grep -qF -- "$text"; do
    i=$((i + 1))
    [ "$i" -gt $((limit * 20)) ] && fail "'$text' did not appear"
    sleep 0.05
  done
}

keys() { tm send-keys -t zv "$@"; }

program_pid() { tm display-message -p -t zv '#{pane_pid}'; }

# exit_status: waits until the program ended and prints its exit status.
exit_status() {
  local i=0 status=""
  while [ "$(tm display-message -p -t zv '#{pane_dead}')" != 1 ]; do
    i=$((i + 1))
    [ "$i" -gt 200 ] && fail "the program did not end"
    sleep 0.05
  done
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    status=$(tm display-message -p -t zv '#{pane_dead_status}')
    [ -n "$status" ] && break
    # tmux now and then misses the child's exit; a SIGCHLD makes it look again.
    kill -CHLD "$(tm display-message -p '#{pid}')" 2>/dev/null || true
    sleep 0.05
  done
  echo "$status"
}

# The program left the terminal in its normal (not alternate) screen.
expect_terminal_restored() {
  [ "$(tm display-message -p -t zv '#{alternate_on}')" = 0 ] || fail "the terminal was not restored"
}
