#!/usr/bin/env bash
# A user reads a matrix from a card deck, writes it to a worksheet, reads the worksheet back
# into a new matrix and writes that one as a card deck again, all through the File Manager form.
. "$(dirname "$0")/lib.sh"

# The 2 x 2 symmetric matrix K = [[4, 1], [1, 3]] as a FEMDECK deck.
printf '%s\n' \
  '       2       2       6       2K       ' \
  '       1       1       2' \
  ' 4.000000000E+00 1.000000000E+00' \
  '       2       1       2' \
  ' 1.000000000E+00 3.000000000E+00' \
  '       3       1       1' \
  ' 0.000000000E+00' >"$WORK/D.DAT"

# wait_gone TEXT: until the pane no longer shows TEXT.
wait_gone() {
  local i=0
  while screen_text | grep -qF -- "$1"; do
    i=$((i + 1))
    [ "$i" -gt 200 ] && fail "'$1' did not go"
    sleep 0.05
  done
}

# transfer KEYS...: sends the keys of one transfer and waits for its success.
transfer() {
  keys "$@"
  wait_for "OPERATION SUCCESSFUL"
  wait_gone "OPERATION SUCCESSFUL"
}

start
wait_for "Please enter the Problem Identification (1-3 char.) :"
keys a b c Enter
wait_for "Select Main Option for Problem : ABC"
keys f
wait_for "File Manager Menu"
wait_for "FEMDECK"

# Input of K from the deck: name, file, then Transfer turned to INPUT.
transfer K Enter Enter D.DAT Enter Enter Enter Right Enter Enter Space
# K to the worksheet K.WKS: LOTUS, OUTPUT.
transfer K Enter Enter K.WKS Enter Enter Left Left Left Enter Left Enter Enter Space
# The worksheet back into K2.
transfer K 2 Enter Enter Enter Enter Enter Right Enter Enter Space
# K2 out as a FEMDECK deck into the new file OUT.DAT (the mode stays OVER).
transfer K 2 Enter Enter OUT.DAT Enter Enter Right Right Right Enter Left Enter Enter Space
keys M-x
wait_for "Select Main Option for Problem : ABC"
keys q
wait_for "Do You Want to DELETE Restart Information ?"
keys n Enter
status=$(exit_status)
[ "$status" = 0 ] || fail "exit status $status, expected 0"

size=$(stat -c %s "$WORK/K.WKS")
[ "$size" = 1328 ] || fail "the worksheet has $size bytes, expected 1328"
sed 's/^\(.\{32\}\)K2      /\1K       /' "$WORK/OUT.DAT" | cmp -s - "$WORK/D.DAT" || {
  cat "$WORK/OUT.DAT" >&2
  fail "the deck written from K2 differs from the deck read into K"
}
[ -f "$WORK/K.ABC" ] && [ -f "$WORK/K2.ABC" ] || fail "the matrices read were not kept"
echo ok
