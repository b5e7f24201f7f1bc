#include "numeric/tridiagonal.h"

#include <cmath>

#include "numeric/column_major.h"
#include "numeric/hessenberg.h"

namespace zv {

using detail::Matrix1;
using detail::Vector1;

namespace {

constexpr int32_t kSweepLimit = 1000;

}  // namespace

void tridiagonalise(int32_t n, double* aBase, int32_t lda, double* dBase, double* eBase) {
  if (n <= 0) return;
  Matrix1<double> a(aBase, lda);
  Vector1<double> u(dBase);
  Vector1<double> p(eBase);
  for (int32_t k = 1; k <= n - 2; ++k) {
    for (int32_t i = 1; i <= k; ++i) u(i) = 0.0;
    for (int32_t i = k + 1; i <= n; ++i) u(i) = a(k, i);
    double sumSquares = 0.0;
    for (int32_t i = k + 1; i <= n; ++i) sumSquares += a(k, i) * a(k, i);
    double s = std::sqrt(sumSquares);
    s = u(k + 1) >= 0.0 ? std::abs(s) : -std::abs(s);
    u(k + 1) = s + a(k, k + 1);
    const double h = s * a(k, k + 1) + s * s;
    for (int32_t i = k; i <= n; ++i) {
      double sum = 0.0;
      for (int32_t j = k + 1; j <= n; ++j) sum += a(i, j) * u(j);
      p(i) = h != 0.0 ? sum / h : sum;
    }
    double g = 0.0;
    for (int32_t i = k + 1; i <= n; ++i) g += u(i) * p(i);
    if (h != 0.0) g /= 2.0 * h;
    for (int32_t i = k + 1; i <= n; ++i) p(i) -= g * u(i);
    for (int32_t j = k; j <= n; ++j)
      for (int32_t i = k; i <= n; ++i) a(i, j) = a(i, j) - u(i) * p(j) - p(i) * u(j);
  }
  Vector1<double> d(dBase);
  Vector1<double> e(eBase);
  for (int32_t i = 1; i <= n; ++i) d(i) = a(i, i);
  for (int32_t i = 1; i <= n - 1; ++i) e(i + 1) = a(i, i + 1);
  e(1) = 0.0;
}

int32_t tridiagonalEigenvalues(int32_t n, double* dBase, double* eBase) {
  if (n <= 0) return 0;
  Vector1<double> d(dBase);
  Vector1<double> e(eBase);
  for (int32_t i = 1; i <= n; ++i) e(i) *= e(i);
  // The rotation state runs on from one sweep into the next; after the last element of a
  // sweep it is back to sn = 0, c = 1, g = 0.
  double g = 0.0;
  double c = 1.0;
  double cPrevious = 1.0;
  double sn = 0.0;
  double p = 0.0;
  int32_t its = 0;
  for (;;) {
    for (int32_t i = 1; i <= n; ++i) {
      // e(n+1) and d(n+1) stand for the zero border below the matrix.
      const double eNext = i < n ? e(i + 1) : 0.0;
      const double dNext = i < n ? d(i + 1) : 0.0;
      const double b = d(i) - g;
      if (c != 0.0) {
        p = b * b / c;
      } else if (i > 1) {
        p = cPrevious * e(i);
      }
      if (i > 1) e(i) = (p + eNext) * sn;
      const double denominator = p + eNext;
      cPrevious = c;
      if (denominator != 0.0) {
        sn = eNext / denominator;
        c = p / denominator;
      } else {
        sn = 0.0;
        c = 1.0;
      }
      g = (b + dNext) * sn;
      d(i) = b + g;
    }
    ++its;
    double offDiagonal = 0.0;
    double trace = 0.0;
    for (int32_t i = 1; i <= n; ++i) {
      offDiagonal += e(i);
      trace += d(i);
    }
    if (offDiagonal <= trace / 1.0E6 || its >= kSweepLimit) return its;
  }
}

int32_t householderPath(int32_t n, double* aBase, int32_t lda, double* dBase, double* eBase) {
  tridiagonalise(n, aBase, lda, dBase, eBase);
  const int32_t sweeps = tridiagonalEigenvalues(n, dBase, eBase);
  if (sweeps < kSweepLimit) return sweeps;

  Vector1<double> d(dBase);
  Vector1<double> e(eBase);
  double offDiagonal = 0.0;
  double magnitude = 0.0;
  for (int32_t i = 1; i <= n; ++i) {
    offDiagonal += e(i);
    magnitude += std::abs(d(i));
  }
  if (offDiagonal <= magnitude / 1.0E6) return sweeps;

  // Only the band of the reduced matrix is kept; what lies outside it is rounding noise.
  Matrix1<double> a(aBase, lda);
  for (int32_t j = 1; j <= n; ++j)
    for (int32_t i = 1; i <= n; ++i)
      if (i > j + 1 || j > i + 1) a(i, j) = 0.0;
  hessenbergEigenvalues(n, aBase, lda, dBase);
  return sweeps;
}

}  // namespace zv
