#!/usr/bin/env bash
# The batch run's own costs: a start-up that runs an empty command file (exec, start-up, lock,
# keep, exit), and the 1,000,000-iteration scalar loop of executive_loop_bench through
# zebvora --run, whose time less the start-up should be what the executor alone costs there.
set -euo pipefail
build=${1:-build/bench}
bin=$(readlink -f "$build/src/zebvora")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# best of N runs, in milliseconds
best_ms() {
  local n=$1 best="" t0 t1 ms
  shift
  for _ in $(seq "$n"); do
    t0=$(date +%s%N)
    "$@" >/dev/null </dev/null || { echo "$* failed" >&2; exit 1; }
    t1=$(date +%s%N)
    ms=$(( (t1 - t0) / 1000 ))
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
  done
  printf '%d.%03d' $((best / 1000)) $((best % 1000))
}

printf '$ nothing to do\n' >EMP.CMD
printf '%-44s %10s ms\n' "start-up: --run of an empty command file" "$(best_ms 20 "$bin" --run EMP)"

# An integer constant has 16 bits: the bound is written as a real.
printf 'I = 0\nS = 0\n1: I = I + 1\n2: S = S + 0.5\n3: IF (I - 1.0E6) 1, 4, 4\n4: PRINT I, S\n' >LOP.CMD
"$bin" --run LOP >/dev/null </dev/null || { echo "the loop did not run" >&2; exit 1; }
printf '%-44s %10s ms\n' "1,000,000-iteration scalar loop via --run" "$(best_ms 3 "$bin" --run LOP)"
"$bin" --run LOP </dev/null
