#!/usr/bin/env bash
# The command language's matrix statements (product, transposed sum, INV, SOLVE, EIGEN) at
# n = 40 with the default pool and at n = 40, 200 and 1000 with larger pools, beside octave-cli
# and numpy running the same statements in the same run (see matrix_statements.py).
set -euo pipefail
build=$(readlink -f "${1:-build/bench}")
# The system's python first: it is the one that has the distribution's numpy.
python=/usr/bin/python3
[ -x "$python" ] || python=$(command -v python3)
exec "$python" "$(dirname "$0")/matrix_statements.py" "$build"
