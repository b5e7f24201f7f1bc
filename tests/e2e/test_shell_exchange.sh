#!/usr/bin/env bash
# The binary moving matrices from a shell without a terminal: --export, --import, --list and
# --picture with their outputs and exit statuses, the refusal to replace a file of a problem, the
# lock against a second program while a mode holds the problem.
. "$(dirname "$0")/shell_lib.sh"

printf 'DEFINE K, 2, 3\nK = K + 1.5\nDEFINE B, 100, 100\nB = B + 0.25\n' >ABC.CMD
run --run ABC --pool 50000
expect 0 "" ""

run --list abc
[ "$status" = 0 ] && [ ! -s err.txt ] || fail "--list: status $status, $(cat err.txt)"
grep -Eq '^B +100 +100  3  [0-9]{2}/[0-9]{2}/[0-9]{2}  [0-9]{2}:[0-9]{2}:[0-9]{2}$' out.txt &&
  grep -Eq '^K +2 +3  1  ' out.txt && [ "$(wc -l <out.txt)" = 2 ] || fail "--list printed '$(cat out.txt)'"

# A file, standard output, standard input: the same bytes; a new problem is made by --import.
run --export ABC K k.wks
expect 0 "" ""
run --export ABC K - --format wks
cmp -s out.txt k.wks || fail "the worksheet on standard output differs from the file"
status=0
"$BIN" --import new m - --format=WKS <k.wks >out.txt 2>err.txt || status=$?
expect 0 "" ""
[ -f NEW.RST ] && [ -f M.NEW ] && [ ! -e NEW.LCK ] || fail "the imported problem was not kept"
run --export new m m.wks
cmp -s m.wks k.wks || fail "the imported matrix differs"

# Refusals and failures, each with its status; nothing of the problem changes.
cp K.ABC copy.wks
sums=$(cat ./*.ABC ABC.RST | md5sum)
run --export ABC K K.ABC --format wks
expect 2 "" "zebvora: K.ABC: FILE HOLDS A MATRIX OF A PROBLEM, NOT REPLACED"
run --picture ABC K copy.wks
expect 2 "" "zebvora: copy.wks: the name of a picture ends in .png"
run --export ABC nope n.wks
expect 2 "" "zebvora: problem ABC has no matrix NOPE"
run --list xyz
expect 2 "" "zebvora: there is no problem XYZ in this directory"
run --export ABC K k.txt
expect 2 "" "zebvora: k.txt: no format is known from this name; name the file .mtx, .csv, .wks, .dmi, .fem or .qel, or give --format mtx|csv|wks|dmi|femdeck|qel"
run --export ABC K no/k.wks
expect 1 "" "zebvora: no/k.wks: cannot be written: No such file or directory"
printf 'not a worksheet' >bad.wks
run --import ABC K bad.wks
expect 1 "" "*** ERROR 257
UNRECOGNIZED LOTUS-123 FILE"
run --export ABC K -
expect 2 "" "zebvora: standard output needs --format mtx|csv|wks|dmi|femdeck|qel"
run --export ABC
[ "$status" = 2 ] && grep -q "^zebvora: --export needs PID NAME FILE$" err.txt || fail "a missing argument"
[ "$(cat ./*.ABC ABC.RST | md5sum)" = "$sums" ] || fail "a refused mode changed the problem"
[ -z "$(find . -maxdepth 1 -name '.?*')" ] || fail "a temporary file was left behind: $(ls -a)"

# The picture: a PNG file; unwritable, status 1.
run --picture ABC K k.png --map population
expect 0 "" ""
[ "$(head -c 8 k.png | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "k.png is no PNG file"
run --picture ABC K no/k.png
[ "$status" = 1 ] && [ ! -e no ] || fail "an unwritable picture: status $status"

# While --export holds the problem (its output waits for a reader), a second program is refused.
mkfifo gate
{
  s=0
  "$BIN" --export ABC B - --format wks 2>first-err.txt || s=$?
  echo "$s" >first-status.txt
} | {
  read -r _ <gate
  cat >b-out.wks
} &
reader=$!
for _ in $(seq 200); do [ -e ABC.LCK ] && break; sleep 0.05; done
[ -e ABC.LCK ] || fail "the export did not take the lock"
run --list ABC
expect 2 "" "Problem ABC is open in another ZEB/vora"
run --import ABC K k.wks
expect 2 "" "Problem ABC is open in another ZEB/vora"
echo go >gate
wait "$reader"
[ "$(cat first-status.txt)" = 0 ] || fail "the export that held the lock: $(cat first-err.txt)"
run --export ABC B b.wks
cmp -s b.wks b-out.wks || fail "the export through the pipe differs"
[ ! -e ABC.LCK ] || fail "the lock file outlived the export"

# Output nobody reads any more: 128 + 13, as --run.
status=0
{
  s=0
  "$BIN" --export ABC B - --format femdeck 2>err.txt || s=$?
  echo "$s" >status.txt
} | head -c 10 >/dev/null
[ "$(cat status.txt)" = 141 ] || fail "exit status $(cat status.txt) when the reader went away, expected 141"
run --help
[ "$status" = 0 ] && grep -q -- "--picture PID NAME FILE.png" out.txt && grep -q -- "--format F" out.txt &&
  grep -q -- "--map M" out.txt && grep -q -- "--import ABC K2 k2.csv" out.txt || fail "--help"
echo ok
