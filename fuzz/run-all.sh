#!/usr/bin/env bash
# Runs every fuzzer built in the given build directory for the given number of seconds each.
set -euo pipefail
build=${1:-build/fuzz}
seconds=${2:-60}
for f in "$build"/fuzz/*_fuzz; do
  [ -x "$f" ] || continue
  name=$(basename "$f")
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  echo "== $name for ${seconds}s"
  seeds="fuzz/seeds/$name"
  [ -d "$seeds" ] || seeds=""
  "$f" -max_total_time="$seconds" -max_len=4096 "$corpus" $seeds
done
