#!/usr/bin/env bash
# Runs every benchmark built in the given build directory and prints its report.
set -euo pipefail
build=${1:-build/bench}
for b in "$build"/bench/*_bench; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b"
done
for s in "$(dirname "$0")"/*.sh; do
  case "$(basename "$s")" in run-all.sh) continue ;; esac
  echo "== $(basename "$s")"
  bash "$s" "$build"
done
