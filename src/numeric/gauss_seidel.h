#pragma once

// Gauss-Seidel iteration for one right-hand column, on a matrix strictly diagonally dominant
// by rows or by columns (for either the iteration converges).

#include <cstdint>

#include "numeric/stop_check.h"

namespace zv {

enum class GaussSeidelOutcome {
  converged,    // the sum of the residuals of a sweep fell below the tolerance (or to 0)
  notDominant,  // some row and some column are not dominant: x is the zero vector
  sweepLimit,   // kGaussSeidelSweepLimit sweeps without convergence: x is the last iterate
  stopped,      // the StopCheck asked for an end: x is the last iterate
};

// Sweeps after which the iteration gives up. Convergence is guaranteed in exact arithmetic, but
// a matrix that is only barely dominant needs ever more sweeps, and rounding can keep the
// residual above a small tolerance for good; the limit keeps the program responsive.
inline constexpr int32_t kGaussSeidelSweepLimit = 100000;

// x := the solution of A x = b.
//   a    in   n x n, leading dimension lda.
//   b    in   n reals.
//   x    out  n reals.
//   w    scratch n reals (the off-diagonal row sums); zero on return when A is not dominant.
//   tol  in   the tolerance relative to the 2-norm of b (the method passes 0.001).
// Dominance: row i fails when the sum of abs(a(i,j)), j /= i, is at least abs(a(i,i)), column
// i likewise. With a failing row and a failing column, x and w are set to 0. Otherwise x := b
// and sweeps run until the sum of abs(residual(i)) met within a sweep is below
// tol x norm2(b), or is exactly 0 (b = 0 gives the zero solution after one sweep). stop is
// asked before each sweep.
GaussSeidelOutcome gaussSeidel(int32_t n, const double* a, int32_t lda, const double* b, double* x, double* w,
                               double tol, StopCheck* stop = nullptr);

}  // namespace zv
