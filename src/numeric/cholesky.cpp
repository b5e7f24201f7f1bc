/*
 * Solves symmetric positive definite systems in two steps that share one triangle: choleskyFactor
 * overwrites it with U, and choleskySubstitute reads U to turn each right-hand column into its
 * solution in place. The factorisation must have returned ok first, because the substitution
 * divides by the diagonal without testing it.
 */
#include "numeric/cholesky.h"

#include <cmath>

#include "numeric/column_major.h"
#include "numeric/vector_kernels.h"

namespace zv {

using detail::Matrix1;
using detail::Vector1;

KernelStatus choleskyFactor(double* aBase, int32_t lda, int32_t n, StopCheck* stop) {
  if (n <= 0) return KernelStatus::ok;
  Matrix1<double> u(aBase, lda);
  if (!(u(1, 1) > 0.0)) return KernelStatus::failed;
  u(1, 1) = std::sqrt(u(1, 1));
  if (n == 1) return KernelStatus::ok;
  for (int32_t j = 2; j <= n; ++j) u(1, j) /= u(1, 1);
  for (int32_t i = 2; i <= n; ++i) {
    if (stopRequested(stop)) return KernelStatus::stopped;
    double s = 0.0;
    if (i == n) {
      s = dotProduct(i - 1, u.at(1, i), u.at(1, i));
    } else {
      for (int32_t k = 1; k <= i - 1; ++k) s += u(k, i) * u(k, i);
    }
    // The negated comparison also refuses a pivot that is not a number. With u(i,i) = 4 and s = 4
    // the remainder is 0, which fails before the root and the divisions by it.
    if (!(u(i, i) - s > 0.0)) return KernelStatus::failed;
    u(i, i) = std::sqrt(u(i, i) - s);
    for (int32_t j = i + 1; j <= n; ++j) u(i, j) = (u(i, j) - dotProduct(i - 1, u.at(1, i), u.at(1, j))) / u(i, i);
  }
  return KernelStatus::ok;
}

void choleskySubstitute(double* bBase, int32_t ldb, int32_t m, const double* uBase, int32_t ldu, int32_t n,
                        StopCheck* stop) {
  if (n <= 0) return;
  Matrix1<const double> u(uBase, ldu);
  for (int32_t c = 1; c <= m; ++c) {
    if (stopRequested(stop)) return;
    Vector1<double> b(bBase + (c - 1) * ldb);
    b(1) /= u(1, 1);
    for (int32_t i = 2; i <= n; ++i) {
      double sum = 0.0;
      for (int32_t k = 1; k <= i - 1; ++k) sum += u(k, i) * b(k);
      b(i) = (b(i) - sum) / u(i, i);
    }
    // b holds y at this point; running upwards from n means that each sum uses finished components
    // of x only.
    b(n) /= u(n, n);
    for (int32_t i = n - 1; i >= 1; --i) {
      double sum = 0.0;
      for (int32_t k = i + 1; k <= n; ++k) sum += u(i, k) * b(k);
      b(i) = (b(i) - sum) / u(i, i);
    }
  }
}

}  // namespace zv
