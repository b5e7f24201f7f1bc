#include "numeric/eigenvector.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

#include "numeric/column_major.h"

namespace zv {

using detail::Matrix1;
using detail::Vector1;

namespace {

// abs(value) rounded to single precision; beyond the single range it is infinite, and a value
// that is not a number counts as 0 so that it is never chosen.
float singleMagnitude(double value) {
  const double magnitude = std::abs(value);
  if (std::isnan(magnitude)) return 0.0f;
  if (magnitude > static_cast<double>(FLT_MAX)) return INFINITY;
  return static_cast<float>(magnitude);
}

// The largest of a run of magnitudes, kept in four lanes so that consecutive values need not
// wait for each other (a maximum does not depend on the order it is taken in). A value that is
// not a number is never taken: it counts as 0.
class LargestMagnitude {
 public:
  void take4(const double* values) {
    take(m0_, values[0]);
    take(m1_, values[1]);
    take(m2_, values[2]);
    take(m3_, values[3]);
  }
  void take1(double value) { take(m0_, value); }
  double value() const { return std::max(std::max(m0_, m1_), std::max(m2_, m3_)); }

 private:
  static void take(double& lane, double value) {
    const double m = std::abs(value);
    lane = m > lane ? m : lane;
  }
  double m0_ = 0.0;
  double m1_ = 0.0;
  double m2_ = 0.0;
  double m3_ = 0.0;
};

double largestMagnitude(const double* values, int32_t rows) {
  LargestMagnitude largest;
  int32_t r = 0;
  for (; r + 4 <= rows; r += 4) largest.take4(values + r);
  for (; r < rows; ++r) largest.take1(values[r]);
  return largest.value();
}

// values(i) := values(i) + f y(i), i = 1..rows; returns the largest magnitude of the results.
double addScaledLargest(double* values, int32_t rows, double f, const double* y) {
  LargestMagnitude largest;
  int32_t r = 0;
  for (; r + 4 <= rows; r += 4) {
    for (int32_t lane = 0; lane < 4; ++lane) values[r + lane] += f * y[r + lane];
    largest.take4(values + r);
  }
  for (; r < rows; ++r) {
    values[r] += f * y[r];
    largest.take1(values[r]);
  }
  return largest.value();
}

// The pivot of the leading block 1..order: the position of the first largest magnitude,
// scanning column by column; found stays false when every magnitude is 0.
struct Pivot {
  int32_t row = 0;
  int32_t column = 0;
  float magnitude = 0.0f;
  bool found = false;

  // Rows 1..rows of column c, whose largest magnitude is largest, as if each were considered in
  // turn. Rounding to single precision keeps the order of magnitudes, so the column's largest
  // single magnitude is that of largest, and the first element that rounds to it is where a
  // scan would stop replacing the pivot; the search for it runs only when it beats the pivot.
  void considerColumn(int32_t c, const double* values, int32_t rows, double largest) {
    const float top = singleMagnitude(largest);
    if (!(top > magnitude)) return;
    for (int32_t r = 0; r < rows; ++r) {
      if (singleMagnitude(values[r]) == top) {
        row = r + 1;
        column = c;
        magnitude = top;
        found = true;
        return;
      }
    }
  }
};

}  // namespace

KernelStatus eigenvectorFor(double* aBase, int32_t lda, int32_t n, double lambda, double* wBase, double* xBase,
                            IndexArray<int16_t> ip, IndexArray<int16_t> iq, StopCheck* stop) {
  if (n <= 0) return KernelStatus::ok;
  Matrix1<double> a(aBase, lda);
  Vector1<double> w(wBase);
  Vector1<double> x(xBase);

  Pivot pivot;
  for (int32_t i = 1; i <= n; ++i) {
    a(i, i) -= lambda;
    ip.set(i, static_cast<int16_t>(i));
    iq.set(i, static_cast<int16_t>(i));
  }
  for (int32_t c = 1; c <= n; ++c) pivot.considerColumn(c, a.at(1, c), n, largestMagnitude(a.at(1, c), n));

  // Each step moves the pivot to (last, last), keeps its reciprocal there, stores the scaled
  // pivot column above it and the scaled pivot row to its left, and eliminates the block
  // 1..last-1.
  for (int32_t last = n; last >= 2; --last) {
    if (stopRequested(stop)) return KernelStatus::stopped;
    if (!pivot.found) return KernelStatus::failed;
    const int32_t ir = pivot.row;
    const int32_t ic = pivot.column;
    const double r = 1.0 / a(ir, ic);
    const double keptRowLast = a(ir, last);
    const double keptLastColumn = a(last, ic);
    const double keptCorner = a(last, last);
    for (int32_t j = 1; j <= last - 1; ++j) {
      x(j) = a(j, ic);
      a(j, ic) = a(j, last);
      a(j, last) = -r * x(j);
      const double t = -r * a(ir, j);
      a(ir, j) = a(last, j);
      a(last, j) = t;
    }
    x(ir) = keptLastColumn;
    a(ir, ic) = keptCorner;
    a(last, ic) = -r * keptRowLast;
    a(ir, last) = -r * keptLastColumn;
    a(last, last) = r;
    for (int32_t j = last + 1; j <= n; ++j) {
      std::swap(a(ir, j), a(last, j));
      x(j) = a(j, ic);
      a(j, ic) = a(j, last);
      a(j, last) = x(j);
    }
    ip.swap(ic, last);
    iq.swap(ir, last);

    pivot = Pivot{};
    for (int32_t c = 1; c <= last - 1; ++c) {
      const double f = a(last, c);
      double* column = a.at(1, c);
      pivot.considerColumn(c, column, last - 1, addScaledLargest(column, last - 1, f, xBase));
    }
  }

  // Null vector of the eliminated form, in pivot column order.
  x(1) = 1.0;
  for (int32_t i = 2; i <= n; ++i) {
    double sum = 0.0;
    for (int32_t j = 1; j <= i - 1; ++j) sum += x(j) * a(i, j);
    x(i) = sum;
  }

  // Inverse iteration with the same factors, unless the last pivot is negligible (lambda is
  // then an eigenvalue to working accuracy and the null vector is already the answer).
  if (std::abs(a(1, 1)) >= 1.0E-20) {
    for (int32_t pass = 1; pass <= 2; ++pass) {
      for (int32_t i = 1; i <= n; ++i) {
        int32_t m = 1;
        while (m < n && ip(m) != iq(i)) ++m;
        w(i) = x(m);
      }
      for (int32_t c = n; c >= 2; --c)
        for (int32_t i = 1; i <= c - 1; ++i) w(i) += a(i, c) * w(c);
      if (w(1) == 0.0) break;
      const double q = a(1, 1) / w(1);
      x(1) = 1.0;
      for (int32_t i = 2; i <= n; ++i) {
        x(i) = w(i) * a(i, i) * q;
        for (int32_t j = 1; j <= i - 1; ++j) x(i) += a(i, j) * x(j);
      }
    }
  }

  // Back from pivot column order to the order of A's columns.
  for (int32_t i = 1; i <= n; ++i) {
    int32_t j = ip(i);
    ip.set(i, static_cast<int16_t>(i));
    while (j != i) {
      std::swap(x(j), x(i));
      const int32_t m = ip(j);
      ip.set(j, static_cast<int16_t>(j));
      j = m;
    }
  }
  return KernelStatus::ok;
}

}  // namespace zv
