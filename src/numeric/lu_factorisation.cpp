/*
 * Eliminates a dense square matrix column by column with row exchanges, then reads the condition
 * estimate, solutions, determinant or inverse off the factors. luFactor overwrites the matrix and
 * records the exchanges; the later routines need both results together and unchanged. Multipliers
 * are stored negated, so elimination and substitution add scaled columns instead of subtracting
 * them. Solving and inverting divide by the diagonal of U, so callers test the condition estimate
 * first.
 */
#include "numeric/lu_factorisation.h"

#include <algorithm>
#include <cmath>

#include "numeric/column_major.h"
#include "numeric/numeric_conventions.h"
#include "numeric/vector_kernels.h"

namespace zv {

using detail::Matrix1;
using detail::Vector1;

void luFactor(double* aBase, int32_t lda, int32_t n, PivotIndex pivotIndex, StopCheck* stop) {
  if (n <= 0) return;
  Matrix1<double> a(aBase, lda);
  for (int32_t k = 1; k <= n - 1; ++k) {
    // Returning here leaves pivotIndex unset from k on, so the stop has to be tested before the
    // factors are used.
    if (stopRequested(stop)) return;
    // The search counts from 1 at row k, hence the shift: with k = 3, a result of 2 means row 4.
    // Rows are stored in 16 bits, so n may not exceed 32767.
    const int32_t l = indexOfMaxAbs(n - k + 1, a.at(k, k)) + k - 1;
    pivotIndex.set(k, static_cast<int16_t>(l));
    // The largest candidate is 0, so there is nothing to eliminate; the 0 stays on the diagonal of
    // U.
    if (a(l, k) == 0.0) continue;
    if (l != k) std::swap(a(l, k), a(k, k));
    double t = -1.0 / a(k, k);
    scaleVector(n - k, t, a.at(k + 1, k));
    for (int32_t j = k + 1; j <= n; ++j) {
      t = a(l, j);
      if (l != k) {
        a(l, j) = a(k, j);
        a(k, j) = t;
      }
      // With rows (2, 1) and (4, 3), row 2 becomes the pivot row and the multiplier is -0.5;
      // column 2 then has t = 3 and 1 + 3 x (-0.5) = -0.5 below it.
      addScaled(n - k, t, a.at(k + 1, k), a.at(k + 1, j));
    }
  }
  pivotIndex.set(n, static_cast<int16_t>(n));
}

double reciprocalCondition(const double* aBase, int32_t lda, int32_t n, PivotIndex pivotIndex, double* zBase,
                           double anorm) {
  if (n <= 0) return 0.0;
  Matrix1<const double> a(aBase, lda);
  Vector1<double> z(zBase);

  // Solve trans(U) w = e, the signs of e chosen so that w grows.
  double ek = 1.0;
  std::fill(zBase, zBase + n, 0.0);
  for (int32_t k = 1; k <= n; ++k) {
    // Giving ek the sign opposite to z(k) makes abs(ek - z(k)) the sum of both magnitudes.
    if (z(k) != 0.0) ek = std::copysign(std::abs(ek), -z(k));
    // Shrinking z and ek together keeps the quotient wk at most 1 in size. A zero pivot gives s =
    // 0, which clears z before wk is set to 1.
    if (std::abs(ek - z(k)) > std::abs(a(k, k))) {
      const double s = std::abs(a(k, k)) / std::abs(ek - z(k));
      scaleVector(n, s, zBase);
      ek = s * ek;
    }
    double wk = ek - z(k);
    double wkm = -ek - z(k);
    double s = std::abs(wk);
    double sm = std::abs(wkm);
    if (a(k, k) != 0.0) {
      wk /= a(k, k);
      wkm /= a(k, k);
    } else {
      wk = 1.0;
      wkm = 1.0;
    }
    if (k < n) {
      for (int32_t j = k + 1; j <= n; ++j) {
        sm += std::abs(z(j) + wkm * a(k, j));
        z(j) += wk * a(k, j);
        s += std::abs(z(j));
      }
      // z already holds the update for wk; if wkm promises more growth, adding the difference t
      // switches to it without starting over.
      if (s < sm) {
        const double t = wkm - wk;
        wk = wkm;
        for (int32_t j = k + 1; j <= n; ++j) z(j) += t * a(k, j);
      }
    }
    z(k) = wk;
  }
  scaleVector(n, 1.0 / sumAbs(n, zBase), zBase);

  // Solve trans(L) y = w.
  for (int32_t k = n; k >= 1; --k) {
    if (k < n) z(k) += dotProduct(n - k, a.at(k + 1, k), z.at(k + 1));
    if (std::abs(z(k)) > 1.0) scaleVector(n, 1.0 / std::abs(z(k)), zBase);
    const int32_t l = pivotIndex(k);
    std::swap(z(l), z(k));
  }
  scaleVector(n, 1.0 / sumAbs(n, zBase), zBase);
  // z has unit 1-norm here. From now on each scaling of z is also applied to ynorm, which ends as
  // the norm of y relative to the final unit vector.
  double ynorm = 1.0;

  // Solve L v = y.
  for (int32_t k = 1; k <= n; ++k) {
    // Going forwards, the exchange comes before the elimination step; the transposed solve above
    // undoes the steps in reverse, so there it comes after.
    const int32_t l = pivotIndex(k);
    const double t = z(l);
    z(l) = z(k);
    z(k) = t;
    if (k < n) addScaled(n - k, t, a.at(k + 1, k), z.at(k + 1));
    if (std::abs(z(k)) > 1.0) {
      const double s = 1.0 / std::abs(z(k));
      scaleVector(n, s, zBase);
      ynorm *= s;
    }
  }
  double s = 1.0 / sumAbs(n, zBase);
  scaleVector(n, s, zBase);
  ynorm *= s;

  // Solve U z = v.
  for (int32_t k = n; k >= 1; --k) {
    if (std::abs(z(k)) > std::abs(a(k, k))) {
      s = std::abs(a(k, k)) / std::abs(z(k));
      scaleVector(n, s, zBase);
      ynorm *= s;
    }
    if (a(k, k) != 0.0) {
      z(k) /= a(k, k);
    } else {
      z(k) = 1.0;
    }
    addScaled(k - 1, -z(k), a.at(1, k), zBase);
  }
  s = 1.0 / sumAbs(n, zBase);
  scaleVector(n, s, zBase);
  ynorm *= s;

  return anorm != 0.0 ? ynorm / anorm : 0.0;
}

double factorWithCondition(double* aBase, int32_t lda, int32_t n, PivotIndex pivotIndex, double* z, StopCheck* stop) {
  Matrix1<double> a(aBase, lda);
  double anorm = 0.0;
  // The norm has to be taken before luFactor overwrites A.
  for (int32_t j = 1; j <= n; ++j) anorm = std::max(anorm, sumAbs(n, a.at(1, j)));
  luFactor(aBase, lda, n, pivotIndex, stop);
  if (wasStopped(stop)) return 0.0;
  return reciprocalCondition(aBase, lda, n, pivotIndex, z, anorm);
}

// A NaN fails every ordered comparison, so the negated test yields true where a plain less-than
// would yield false.
bool conditionTooSmall(double reciprocalCondition) { return !(reciprocalCondition >= kSingularityThreshold); }

void luSolve(const double* aBase, int32_t lda, int32_t n, PivotIndex pivotIndex, double* bBase) {
  Matrix1<const double> a(aBase, lda);
  Vector1<double> b(bBase);
  // Exchanges and eliminations alternate because luFactor never moved earlier multipliers to match
  // later exchanges.
  for (int32_t k = 1; k <= n - 1; ++k) {
    const int32_t l = pivotIndex(k);
    const double t = b(l);
    if (l != k) {
      b(l) = b(k);
      b(k) = t;
    }
    addScaled(n - k, t, a.at(k + 1, k), b.at(k + 1));
  }
  for (int32_t k = n; k >= 1; --k) {
    b(k) /= a(k, k);
    addScaled(k - 1, -b(k), a.at(1, k), bBase);
  }
}

namespace {

// The determinant as d1 x 10^d2: the running mantissa times each diagonal element of U, brought
// back into [1, 10) after every factor.
void determinant(Matrix1<double> a, int32_t n, PivotIndex pivotIndex, double* det) {
  constexpr double ten = 10.0;
  double d1 = 1.0;
  double d2 = 0.0;
  for (int32_t i = 1; i <= n; ++i) {
    if (pivotIndex(i) != i) d1 = -d1;
    double factor = a(i, i);
    // With d1 = 5 and a factor of 1E308 the product would overflow, so the factor is first brought
    // below 10 and its decades go to d2.
    if (std::isfinite(factor) && !std::isfinite(factor * d1)) {
      // The product leaves the range of reals: move the factor's decades into d2 first.
      while (std::abs(factor) >= ten) {
        factor /= ten;
        d2 += 1.0;
      }
    }
    d1 = factor * d1;
    // Zero would keep the first loop below running for ever, and infinity the second.
    if (d1 == 0.0) break;
    if (!std::isfinite(d1)) break;
    while (std::abs(d1) < 1.0) {
      d1 = ten * d1;
      d2 -= 1.0;
    }
    while (std::abs(d1) >= ten) {
      d1 /= ten;
      d2 += 1.0;
    }
  }
  det[0] = d1;
  det[1] = d2;
}

void inverse(Matrix1<double> a, int32_t n, PivotIndex pivotIndex, double* workBase, StopCheck* stop) {
  Vector1<double> work(workBase);
  // inverse(U) in place.
  for (int32_t k = 1; k <= n; ++k) {
    if (stopRequested(stop)) return;
    // Needs a nonzero diagonal.
    a(k, k) = 1.0 / a(k, k);
    scaleVector(k - 1, -a(k, k), a.at(1, k));
    for (int32_t j = k + 1; j <= n; ++j) {
      const double t = a(k, j);
      a(k, j) = 0.0;
      addScaled(k, t, a.at(1, k), a.at(1, j));
    }
  }
  // inverse(U) x inverse(L).
  for (int32_t k = n - 1; k >= 1; --k) {
    if (stopRequested(stop)) return;
    for (int32_t i = k + 1; i <= n; ++i) {
      // The multipliers are saved because column k is about to receive the result; being negated,
      // they are added as they stand.
      work(i) = a(i, k);
      a(i, k) = 0.0;
    }
    for (int32_t j = k + 1; j <= n; ++j) addScaled(n, work(j), a.at(1, j), a.at(1, k));
    // Row exchanges of A become column exchanges of the inverse, applied from the last step back
    // to the first.
    const int32_t l = pivotIndex(k);
    if (l != k) swapVectors(n, a.at(1, k), a.at(1, l));
  }
}

}  // namespace

void luDeterminantInverse(double* aBase, int32_t lda, int32_t n, PivotIndex pivotIndex, double* det, double* work,
                          int32_t job, StopCheck* stop) {
  Matrix1<double> a(aBase, lda);
  // The determinant comes first, since the inverse overwrites the diagonal it is read from.
  if (job / 10 != 0) determinant(a, n, pivotIndex, det);
  if (job % 10 != 0) inverse(a, n, pivotIndex, work, stop);
}

}  // namespace zv
