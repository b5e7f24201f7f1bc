/*
 * Solves a linear system by repeated sweeps, after checking that the matrix is dominant enough for
 * them to converge. One pass over the matrix gathers row and column sums; only when both tests
 * fail is the system refused. The sweeps then correct x in place until the residuals are small
 * against b.
 */
#include "numeric/gauss_seidel.h"

#include <algorithm>
#include <cmath>

#include "numeric/column_major.h"

namespace zv {

using detail::Matrix1;
using detail::Vector1;

GaussSeidelOutcome gaussSeidel(int32_t n, const double* aBase, int32_t lda, const double* bBase, double* xBase,
                               double* wBase, double tol, StopCheck* stop) {
  if (n <= 0) return GaussSeidelOutcome::converged;
  Matrix1<const double> a(aBase, lda);
  Vector1<const double> b(bBase);
  Vector1<double> x(xBase);
  Vector1<double> rowSum(wBase);

  bool rowFails = false;
  bool columnFails = false;
  for (int32_t i = 1; i <= n; ++i) {
    double r = 0.0;
    double c = 0.0;
    for (int32_t j = 1; j <= n; ++j) {
      if (j == i) continue;
      r += std::abs(a(i, j));
      c += std::abs(a(j, i));
    }
    rowSum(i) = r;
    // Equality counts as failure, so a zero diagonal element fails both tests and cannot reach the
    // division in the sweeps.
    if (r >= std::abs(a(i, i))) rowFails = true;
    if (c >= std::abs(a(i, i))) columnFails = true;
  }
  if (rowFails && columnFails) {
    std::fill(xBase, xBase + n, 0.0);
    std::fill(wBase, wBase + n, 0.0);
    return GaussSeidelOutcome::notDominant;
  }

  double sumSquares = 0.0;
  for (int32_t i = 1; i <= n; ++i) {
    x(i) = b(i);
    sumSquares += b(i) * b(i);
  }
  // The tolerance becomes absolute here: for b = (3, 4) and tol = 0.001 it is 0.005.
  tol *= std::sqrt(sumSquares);

  for (int32_t sweep = 1; sweep <= kGaussSeidelSweepLimit; ++sweep) {
    if (stopRequested(stop)) return GaussSeidelOutcome::stopped;
    double diff = 0.0;
    for (int32_t i = 1; i <= n; ++i) {
      double sum = 0.0;
      for (int32_t j = 1; j <= n; ++j) sum += a(i, j) * x(j);
      // The sum includes the diagonal term, so s is the whole residual and s / a(i,i) a correction
      // to x(i), which the following rows use at once.
      const double s = b(i) - sum;
      x(i) += s / a(i, i);
      diff += std::abs(s);
    }
    // diff = 0 is an exact solution; it also ends b = 0, where the tolerance is 0.
    if (!(diff >= tol) || diff == 0.0) return GaussSeidelOutcome::converged;
  }
  return GaussSeidelOutcome::sweepLimit;
}

}  // namespace zv
