#include "numeric/householder.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "numeric/column_major.h"

namespace zv {

using detail::Vector1;

double makeReflector(int32_t n, int32_t l, int32_t m, const double* xBase, double* vBase) {
  Vector1<const double> x(xBase);
  Vector1<double> v(vBase);
  double sumSquares = 0.0;
  for (int32_t i = l; i <= m; ++i) sumSquares += x(i) * x(i);
  const double s = std::sqrt(sumSquares);
  for (int32_t i = 1; i <= n; ++i) v(i) = (i < l || i > m) ? 0.0 : x(i);
  v(l) = x(l) >= 0.0 ? x(l) + s : x(l) - s;
  double beta = 0.0;
  for (int32_t i = l; i <= m; ++i) beta += v(i) * v(i);
  return std::abs(beta) <= 1.0E-35 ? 0.0 : 2.0 / beta;
}

void applyReflectorLeft(int32_t l, int32_t m, int32_t ncols, const double* vBase, double* aBase, int32_t lda,
                        double beta) {
  // Four columns side by side: their sums are independent chains, each still added in the order
  // i = l..m, so the additions of one need not wait for those of another.
  const double* v = vBase + (l - 1);
  const int32_t length = m - l + 1;
  int32_t j = 0;
  for (; j + 4 <= ncols; j += 4) {
    double* c0 = aBase + static_cast<std::ptrdiff_t>(j) * lda + (l - 1);
    double* c1 = c0 + lda;
    double* c2 = c1 + lda;
    double* c3 = c2 + lda;
    double s0 = 0.0;
    double s1 = 0.0;
    double s2 = 0.0;
    double s3 = 0.0;
    for (int32_t i = 0; i < length; ++i) {
      s0 += v[i] * c0[i];
      s1 += v[i] * c1[i];
      s2 += v[i] * c2[i];
      s3 += v[i] * c3[i];
    }
    const double t0 = beta * s0;
    const double t1 = beta * s1;
    const double t2 = beta * s2;
    const double t3 = beta * s3;
    for (int32_t i = 0; i < length; ++i) {
      c0[i] -= t0 * v[i];
      c1[i] -= t1 * v[i];
      c2[i] -= t2 * v[i];
      c3[i] -= t3 * v[i];
    }
  }
  for (; j < ncols; ++j) {
    double* c = aBase + static_cast<std::ptrdiff_t>(j) * lda + (l - 1);
    double sum = 0.0;
    for (int32_t i = 0; i < length; ++i) sum += v[i] * c[i];
    const double t = beta * sum;
    for (int32_t i = 0; i < length; ++i) c[i] -= t * v[i];
  }
}

void applyReflectorRight(int32_t l, int32_t m, int32_t nrows, const double* vBase, double* aBase, int32_t lda,
                         double beta) {
  // A strip of rows at a time, its sums side by side: each row's sum still runs over i = l..m in
  // order, while the inner loops go down the columns instead of along the rows. A strip of 32
  // rows across a thousand columns stays in the second-level cache between its two passes.
  constexpr int32_t kStrip = 32;
  double t[kStrip];
  Vector1<const double> v(vBase);
  for (int32_t first = 0; first < nrows; first += kStrip) {
    const int32_t rows = std::min(kStrip, nrows - first);
    std::fill_n(t, rows, 0.0);
    for (int32_t i = l; i <= m; ++i) {
      const double vi = v(i);
      const double* column = aBase + static_cast<std::ptrdiff_t>(i - 1) * lda + first;
      for (int32_t r = 0; r < rows; ++r) t[r] += vi * column[r];
    }
    for (int32_t r = 0; r < rows; ++r) t[r] = beta * t[r];
    for (int32_t i = l; i <= m; ++i) {
      const double vi = v(i);
      double* column = aBase + static_cast<std::ptrdiff_t>(i - 1) * lda + first;
      for (int32_t r = 0; r < rows; ++r) column[r] -= t[r] * vi;
    }
  }
}

}  // namespace zv
