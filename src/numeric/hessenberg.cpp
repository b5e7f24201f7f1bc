/*
 * Finds the eigenvalues of a real matrix, keeping only the real parts of complex pairs.
 * hessenbergPath runs the steps in order: reflections reduce the matrix to Hessenberg form, its
 * elements are scaled to a largest magnitude of 1, shifted double QR steps split eigenvalues off
 * from the bottom, and the results are scaled back. The matrix is overwritten throughout.
 */
#include "numeric/hessenberg.h"

#include <algorithm>
#include <cmath>

#include "numeric/column_major.h"
#include "numeric/householder.h"
#include "numeric/numeric_conventions.h"

namespace zv {

using detail::Matrix1;
using detail::Vector1;

namespace {

// abs(magnitude) with the sign of p, a zero p counting as positive whatever its sign bit.
double withSignOf(double magnitude, double p) { return p >= 0.0 ? std::abs(magnitude) : -std::abs(magnitude); }

}  // namespace

// Applying each reflection from the left and from the right makes a similarity transformation,
// which preserves the eigenvalues. A stop returns before the final zeroing, so the matrix is then
// only partly reduced.
void hessenbergReduce(double* aBase, int32_t lda, int32_t n, double* v, double* wBase, StopCheck* stop) {
  Matrix1<double> a(aBase, lda);
  Vector1<double> w(wBase);
  for (int32_t k = 1; k <= n - 2; ++k) {
    if (stopRequested(stop)) return;
    for (int32_t i = 1; i <= n; ++i) w(i) = a(i, k);
    const double beta = makeReflector(n, k + 1, n, wBase, v);
    if (beta != 0.0) {
      // Columns 1..k-1 hold nothing but rounding below their subdiagonal in rows k+1..n, which
      // are set to 0 at the end, so the reflection from the left starts at column k.
      applyReflectorLeft(k + 1, n, n - k + 1, v, a.at(1, k), lda, beta);
      applyReflectorRight(k + 1, n, n, v, aBase, lda, beta);
    }
  }
  for (int32_t j = 1; j <= n; ++j)
    for (int32_t i = j + 2; i <= n; ++i) a(i, j) = 0.0;
}

// Returns the factor applied, so that the caller can undo it: a largest magnitude of 8 gives
// 0.125. A zero matrix gives 1, which keeps the reciprocal finite.
double scaleToUnitMax(int32_t n, double* aBase, int32_t lda) {
  if (n <= 0) return 1.0;
  Matrix1<double> a(aBase, lda);
  double s = std::abs(a(1, 1));
  for (int32_t i = 1; i <= n; ++i)
    for (int32_t j = 1; j <= n; ++j)
      if (std::abs(a(i, j)) > s) s = std::abs(a(i, j));
  if (s == 0.0) return 1.0;
  s = 1.0 / s;
  for (int32_t j = 1; j <= n; ++j)
    for (int32_t i = 1; i <= n; ++i) a(i, j) *= s;
  return s;
}

// Rows 1..en are still unresolved, and en shrinks by one or two as blocks split off. A return
// value of 0 means that everything was found; otherwise only wr(en+1..n) hold eigenvalues. t sums
// the exceptional shifts taken off the diagonal and is added back to each result.
int32_t hessenbergEigenvalues(int32_t n, double* hBase, int32_t ldh, double* wrBase, int32_t iterationLimit,
                              StopCheck* stop) {
  Matrix1<double> h(hBase, ldh);
  Vector1<double> wr(wrBase);

  double norm = 0.0;
  for (int32_t i = 1; i <= n; ++i)
    for (int32_t j = std::max(i - 1, 1); j <= n; ++j) norm += std::abs(h(i, j));

  int32_t en = n;
  double t = 0.0;
  while (en >= 1) {
    // The count restarts after each split, so the limit applies to one eigenvalue or pair, not to
    // the whole matrix.
    int32_t its = 0;
    const int32_t na = en - 1;
    const int32_t enm2 = na - 1;
    for (;;) {
      // A single small subdiagonal element splits off the trailing block l..en.
      int32_t l = 1;
      for (int32_t ll = en; ll >= 2; --ll) {
        double s = std::abs(h(ll - 1, ll - 1)) + std::abs(h(ll, ll));
        // Two zero diagonal elements would give no scale to compare with, so the norm of the whole
        // matrix stands in.
        if (s == 0.0) s = norm;
        if (std::abs(h(ll, ll - 1)) <= machineEpsilon * s) {
          l = ll;
          break;
        }
      }

      double x = h(en, en);
      if (l == en) {
        wr(en) = x + t;
        en = na;
        break;
      }
      double y = h(na, na);
      double w = h(en, na) * h(na, en);
      if (l == na) {
        double p = (y - x) / 2.0;
        double q = p * p + w;
        double zz = std::sqrt(std::abs(q));
        x += t;
        if (q >= 0.0) {
          // Adding the root with the sign of p avoids cancellation, and the second eigenvalue
          // follows from the product of the offsets, -w. For the block (2 1; 1 2), p = 0 and w = 1
          // give zz = 1, hence 3 and 2 - 1/1 = 1.
          zz = p + withSignOf(zz, p);
          wr(na) = x + zz;
          wr(en) = wr(na);
          if (zz != 0.0) wr(en) = x - w / zz;
        } else {
          wr(na) = x + p;
          wr(en) = x + p;
        }
        en = enm2;
        break;
      }
      if (its == iterationLimit || stopRequested(stop)) return en;
      if (its == 10 || its == 20) {
        // Exceptional shift, to break a cycle of the ordinary shifts.
        t += x;
        for (int32_t i = 1; i <= en; ++i) h(i, i) -= x;
        const double s = std::abs(h(en, na)) + std::abs(h(na, enm2));
        // These stand in for the trailing block: shifts with sum 1.5 s and product x y - w = s *
        // s.
        x = 0.75 * s;
        y = x;
        w = -0.4375 * s * s;
      }
      ++its;

      // Two consecutive small subdiagonal elements let the double step start at row m.
      int32_t m = enm2;
      double p = 0.0;
      double q = 0.0;
      double r = 0.0;
      double zz = 0.0;
      for (m = enm2; m >= l; --m) {
        zz = h(m, m);
        r = x - zz;
        double s = y - zz;
        // The divisor is not 0: the split search stopped at l because the subdiagonal elements
        // below it exceeded their thresholds.
        p = (r * s - w) / h(m + 1, m) + h(m, m + 1);
        q = h(m + 1, m + 1) - zz - r - s;
        r = h(m + 2, m + 1);
        s = std::abs(p) + std::abs(q) + std::abs(r);
        p /= s;
        q /= s;
        r /= s;
        if (m == l) break;
        if (std::abs(h(m, m - 1)) * (std::abs(q) + std::abs(r)) <=
            machineEpsilon * std::abs(p) * (std::abs(h(m - 1, m - 1)) + std::abs(zz) + std::abs(h(m + 1, m + 1))))
          break;
      }

      // Clears what earlier steps left below the subdiagonal, since the step reads these places as
      // part of its bulge.
      for (int32_t i = m + 2; i <= en; ++i) {
        h(i, i - 2) = 0.0;
        if (i != m + 2) h(i, i - 3) = 0.0;
      }

      // Double QR step on rows l..en and columns m..en.
      for (int32_t k = m; k <= na; ++k) {
        // The last reflection spans two rows instead of three, as row k + 2 would lie beyond en.
        const bool notLast = k != na;
        if (k != m) {
          p = h(k, k - 1);
          q = h(k + 1, k - 1);
          r = notLast ? h(k + 2, k - 1) : 0.0;
          x = std::abs(p) + std::abs(q) + std::abs(r);
          if (x == 0.0) continue;
          p /= x;
          q /= x;
          r /= x;
        }
        // Taking the sign of p keeps p + s away from 0: p = -0.5, q = 0.5, r = 0 give s of about
        // -0.707 and a sum of about -1.207.
        const double s = withSignOf(std::sqrt(p * p + q * q + r * r), p);
        if (k != m) {
          h(k, k - 1) = -s * x;
        } else if (l != m) {
          h(k, k - 1) = -h(k, k - 1);
        }
        p += s;
        x = p / s;
        y = q / s;
        zz = r / s;
        q /= p;
        r /= p;

        for (int32_t j = k; j <= en; ++j) {
          p = h(k, j) + q * h(k + 1, j);
          if (notLast) {
            p += r * h(k + 2, j);
            h(k + 2, j) -= p * zz;
          }
          h(k + 1, j) -= p * y;
          h(k, j) -= p * x;
        }
        // The bulge reaches no lower than row k + 3, so rows below hold zeros in these columns.
        // For k = 2 and en = 10 the update ends at row 5.
        const int32_t last = std::min(en, k + 3);
        for (int32_t i = l; i <= last; ++i) {
          p = x * h(i, k) + y * h(i, k + 1);
          if (notLast) {
            p += zz * h(i, k + 2);
            h(i, k + 2) -= p * r;
          }
          h(i, k + 1) -= p * q;
          h(i, k) -= p;
        }
      }
    }
  }
  return 0;
}

int32_t hessenbergPath(int32_t n, double* a, int32_t lda, double* wrBase, double* w, int32_t iterationLimit,
                       StopCheck* stop) {
  // wrBase serves as the reflector's scratch space here and receives eigenvalues only later, so a
  // stop during the reduction reports all n as unresolved.
  hessenbergReduce(a, lda, n, wrBase, w, stop);
  if (wasStopped(stop)) return n;
  const double s = scaleToUnitMax(n, a, lda);
  const int32_t unresolved = hessenbergEigenvalues(n, a, lda, wrBase, iterationLimit, stop);
  const double unscale = 1.0 / s;
  for (int32_t i = 0; i < n; ++i) wrBase[i] *= unscale;
  return unresolved;
}

}  // namespace zv
