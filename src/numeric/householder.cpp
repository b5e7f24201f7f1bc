#include "numeric/householder.h"

#include <cmath>

#include "numeric/column_major.h"

namespace zv {

using detail::Matrix1;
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
  Vector1<const double> v(vBase);
  Matrix1<double> a(aBase, lda);
  for (int32_t j = 1; j <= ncols; ++j) {
    double sum = 0.0;
    for (int32_t i = l; i <= m; ++i) sum += v(i) * a(i, j);
    const double t = beta * sum;
    for (int32_t i = l; i <= m; ++i) a(i, j) -= t * v(i);
  }
}

void applyReflectorRight(int32_t l, int32_t m, int32_t nrows, const double* vBase, double* aBase, int32_t lda,
                         double beta) {
  Vector1<const double> v(vBase);
  Matrix1<double> a(aBase, lda);
  for (int32_t j = 1; j <= nrows; ++j) {
    double sum = 0.0;
    for (int32_t i = l; i <= m; ++i) sum += v(i) * a(j, i);
    const double t = beta * sum;
    for (int32_t i = l; i <= m; ++i) a(j, i) -= t * v(i);
  }
}

}  // namespace zv
