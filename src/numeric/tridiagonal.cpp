#include "numeric/tridiagonal.h"

#include <algorithm>
#include <cmath>

#include "numeric/column_major.h"
#include "numeric/hessenberg.h"

namespace zv {

using detail::Matrix1;
using detail::Vector1;

namespace {

constexpr int32_t kSweepLimit = 1000;
constexpr int32_t kShiftedIterationLimit = 30;

// sqrt(x^2 + y^2): the plain formula where the sum of squares neither overflows nor loses
// digits to underflow (std::hypot costs several times as much), else std::hypot.
double rotationLength(double x, double y) {
  constexpr double kLow = 0x1p-900;
  constexpr double kHigh = 0x1p+1000;
  const double s = x * x + y * y;
  return s > kLow && s < kHigh ? std::sqrt(s) : std::hypot(x, y);
}

double withSignOf(double magnitude, double sign) { return sign >= 0.0 ? std::abs(magnitude) : -std::abs(magnitude); }

// Eigenvalues of the symmetric tridiagonal matrix (d, off) by the QL iteration with implicit
// Wilkinson-type shifts, rational-free form (EISPACK TQL1: Bowdler, Martin, Reinsch and
// Wilkinson, "The QR and QL algorithms for symmetric matrices", Numer. Math. 11, 1968), without
// the final sort: each eigenvalue stays at the position where it was isolated.
//   d    in/out  n reals: the diagonal; the eigenvalues on success.
//   off  in/out  n reals: off(i) couples rows i and i+1, off(n) = 0; destroyed.
// Returns false when one eigenvalue needs more than kShiftedIterationLimit iterations, or when
// stop, asked before each eigenvalue, answers true.
bool shiftedTridiagonalEigenvalues(int32_t n, double* dBase, double* offBase, StopCheck* stop) {
  Vector1<double> d(dBase);
  Vector1<double> e(offBase);
  double f = 0.0;
  double tst1 = 0.0;
  for (int32_t l = 1; l <= n; ++l) {
    if (stopRequested(stop)) return false;
    int32_t its = 0;
    tst1 = std::max(tst1, std::abs(d(l)) + std::abs(e(l)));
    // e(n) = 0 ends the search at n at the latest.
    int32_t m = l;
    while (m < n && tst1 + std::abs(e(m)) != tst1) ++m;
    while (m != l) {
      if (its == kShiftedIterationLimit) return false;
      ++its;
      const int32_t l1 = l + 1;
      const double g0 = d(l);
      double p = (d(l1) - g0) / (2.0 * e(l));
      double r = rotationLength(p, 1.0);
      d(l) = e(l) / (p + withSignOf(r, p));
      d(l1) = e(l) * (p + withSignOf(r, p));
      const double dl1 = d(l1);
      double h = g0 - d(l);
      for (int32_t i = l1 + 1; i <= n; ++i) d(i) -= h;
      f += h;
      p = d(m);
      double c = 1.0;
      double c2 = c;
      double c3 = c;
      const double el1 = e(l1);
      double s = 0.0;
      double s2 = 0.0;
      for (int32_t i = m - 1; i >= l; --i) {
        c3 = c2;
        c2 = c;
        s2 = s;
        const double g = c * e(i);
        h = c * p;
        r = rotationLength(p, e(i));
        e(i + 1) = s * r;
        s = e(i) / r;
        c = p / r;
        p = c * d(i) - s * g;
        d(i + 1) = h + s * (c * g + s * d(i));
      }
      p = -s * s2 * c3 * el1 * e(l) / dl1;
      e(l) = s * p;
      d(l) = c * p;
      m = l;
      while (m < n && tst1 + std::abs(e(m)) != tst1) ++m;
    }
    d(l) += f;
  }
  return true;
}

}  // namespace

void tridiagonalise(int32_t n, double* aBase, int32_t lda, double* dBase, double* eBase, StopCheck* stop) {
  if (n <= 0) return;
  Matrix1<double> a(aBase, lda);
  Vector1<double> u(dBase);
  Vector1<double> p(eBase);
  for (int32_t k = 1; k <= n - 2; ++k) {
    if (stopRequested(stop)) return;
    for (int32_t i = 1; i <= k; ++i) u(i) = 0.0;
    for (int32_t i = k + 1; i <= n; ++i) u(i) = a(k, i);
    double sumSquares = 0.0;
    for (int32_t i = k + 1; i <= n; ++i) sumSquares += a(k, i) * a(k, i);
    double s = std::sqrt(sumSquares);
    s = u(k + 1) >= 0.0 ? std::abs(s) : -std::abs(s);
    u(k + 1) = s + a(k, k + 1);
    const double h = s * a(k, k + 1) + s * s;
    // p := A u / h, the sums taken column by column: each p(i) still adds its terms in the
    // order j = k+1..n, while the inner loop runs down a column.
    for (int32_t i = k; i <= n; ++i) p(i) = 0.0;
    for (int32_t j = k + 1; j <= n; ++j) {
      const double uj = u(j);
      const double* column = a.at(1, j);
      for (int32_t i = k; i <= n; ++i) p(i) += column[i - 1] * uj;
    }
    if (h != 0.0)
      for (int32_t i = k; i <= n; ++i) p(i) /= h;
    double g = 0.0;
    for (int32_t i = k + 1; i <= n; ++i) g += u(i) * p(i);
    if (h != 0.0) g /= 2.0 * h;
    for (int32_t i = k + 1; i <= n; ++i) p(i) -= g * u(i);
    for (int32_t j = k; j <= n; ++j) {
      const double uj = u(j);
      const double pj = p(j);
      double* column = a.at(1, j);
      for (int32_t i = k; i <= n; ++i) column[i - 1] = column[i - 1] - u(i) * pj - p(i) * uj;
    }
  }
  Vector1<double> d(dBase);
  Vector1<double> e(eBase);
  for (int32_t i = 1; i <= n; ++i) d(i) = a(i, i);
  for (int32_t i = 1; i <= n - 1; ++i) e(i + 1) = a(i, i + 1);
  e(1) = 0.0;
}

int32_t tridiagonalEigenvalues(int32_t n, double* dBase, double* eBase, StopCheck* stop) {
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
    if (stopRequested(stop)) return its;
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

int32_t householderPath(int32_t n, double* aBase, int32_t lda, double* dBase, double* eBase, StopCheck* stop) {
  tridiagonalise(n, aBase, lda, dBase, eBase, stop);
  if (wasStopped(stop)) return 0;
  const int32_t sweeps = tridiagonalEigenvalues(n, dBase, eBase, stop);
  if (sweeps < kSweepLimit || (wasStopped(stop))) return sweeps;

  Vector1<double> d(dBase);
  Vector1<double> e(eBase);
  double offDiagonal = 0.0;
  double magnitude = 0.0;
  for (int32_t i = 1; i <= n; ++i) {
    offDiagonal += e(i);
    magnitude += std::abs(d(i));
  }
  if (offDiagonal <= magnitude / 1.0E6) return sweeps;

  // The sweeps' state (d and the squared e) cannot be resumed by a shifted iteration; the
  // tridiagonal matrix itself is still in the band of a, where tridiagonalise took it from.
  // Its diagonal goes to e and its upper off-diagonal a(i,i+1) down the first column of a
  // (which holds nothing else still needed), and d takes the result only when every
  // eigenvalue was found.
  Matrix1<double> a(aBase, lda);
  for (int32_t i = 1; i <= n; ++i) e(i) = a(i, i);
  for (int32_t i = 1; i <= n - 1; ++i) a(i, 1) = a(i, i + 1);
  a(n, 1) = 0.0;
  if (shiftedTridiagonalEigenvalues(n, eBase, aBase, stop)) {
    for (int32_t i = 1; i <= n; ++i) d(i) = e(i);
  }
  return sweeps;
}

}  // namespace zv
