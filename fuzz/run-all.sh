#!/usr/bin/env bash
# Runs every fuzzer built in the given build directory for the given number of seconds each,
# starting from its seed corpus in fuzz/corpus/<target>; what it finds new goes to
# <build>/corpus/<target>, a crash to <build>/findings/<target>.
set -euo pipefail
build=${1:-build/fuzz}
seconds=${2:-60}
seeds=$(cd "$(dirname "$0")" && pwd)/corpus

# The longest input worth trying: a reader's whole file fits (the help file is some 30 KB).
max_len_of() {
  case "$1" in
    help_file_fuzz) echo 65536 ;;
    startup_files_fuzz) echo 16384 ;;
    worksheet_reader_fuzz) echo 16384 ;;
    matrix_market_reader_fuzz | csv_reader_fuzz) echo 8192 ;;
    *) echo 4096 ;;
  esac
}

for f in "$build"/fuzz/*_fuzz; do
  [ -x "$f" ] || continue
  name=$(basename "$f")
  corpus="$build/corpus/$name"
  findings="$build/findings/$name"
  mkdir -p "$corpus" "$findings"
  echo "== $name for ${seconds}s"
  "$f" -max_total_time="$seconds" -max_len="$(max_len_of "$name")" -artifact_prefix="$findings/" \
    "$corpus" "$seeds/$name"
done
