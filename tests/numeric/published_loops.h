/*
 * Reduces a matrix to Hessenberg form, finds the eigenvector for a given eigenvalue and factorises
 * a packed symmetric matrix, each in place with scratch arrays from the caller. The routines share
 * no state and count from 1. They call the library's own makeReflector, packedPosition and
 * symmetricInterchange, so a comparison covers only the loops written out here. The order of each
 * sum fixes its rounding, so regrouping one changes the result bits.
 */
#pragma once

// Loops of the numeric kernels in the order the published algorithms write them, row by row and
// element by element. The kernels run these loops in other orders that give the same bits
// (sums side by side, column by column, pivot search by columns); loop_order_test holds them to
// that.

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <utility>

#include "numeric/householder.h"
#include "numeric/index_array.h"
#include "numeric/numeric_conventions.h"
#include "numeric/symmetric_solver.h"

namespace zv::testing::published {

// Element (i, j), counted from 1, of a matrix of leading dimension lda.
inline double& at(double* a, int32_t lda, int32_t i, int32_t j) { return a[(j - 1) * lda + (i - 1)]; }

// hessenbergReduce with each reflector applied to all columns, then to all rows, row by row.
inline void hessenbergReduce(double* a, int32_t lda, int32_t n, double* v, double* w) {
  // Columns n - 1 and n have nothing below the subdiagonal, so orders 1 and 2 need no step.
  for (int32_t k = 1; k <= n - 2; ++k) {
    for (int32_t i = 1; i <= n; ++i) w[i - 1] = at(a, lda, i, k);
    const double beta = makeReflector(n, k + 1, n, w, v);
    if (beta == 0.0) continue;
    for (int32_t j = 1; j <= n; ++j) {
      double sum = 0.0;
      for (int32_t i = k + 1; i <= n; ++i) sum += v[i - 1] * at(a, lda, i, j);
      const double t = beta * sum;
      for (int32_t i = k + 1; i <= n; ++i) at(a, lda, i, j) -= t * v[i - 1];
    }
    // The same reflector applied from the right completes the similarity transform, which keeps
    // the eigenvalues.
    for (int32_t j = 1; j <= n; ++j) {
      double sum = 0.0;
      for (int32_t i = k + 1; i <= n; ++i) sum += v[i - 1] * at(a, lda, j, i);
      const double t = beta * sum;
      for (int32_t i = k + 1; i <= n; ++i) at(a, lda, j, i) -= t * v[i - 1];
    }
  }
  // Rounding leaves small residues where the reflectors should give zeros; they are cleared here.
  for (int32_t j = 1; j <= n; ++j)
    for (int32_t i = j + 2; i <= n; ++i) at(a, lda, i, j) = 0.0;
}

// eigenvectorFor with the pivot search considering one element after another as it eliminates.
inline KernelStatus eigenvectorFor(double* a, int32_t lda, int32_t n, double lambda, double* w, double* x,
                                   IndexArray<int16_t> ip, IndexArray<int16_t> iq) {
  if (n <= 0) return KernelStatus::ok;
  struct Pivot {
    int32_t row = 0, column = 0;
    float magnitude = 0.0f;
    bool found = false;
    void consider(int32_t r, int32_t c, double value) {
      const double m = std::abs(value);
      // Candidates compare in single precision and only a strictly larger one wins, so 1.0 and 1.0
      // + 1E-12 tie and the first met stays. NaN counts as 0 and is never chosen.
      const float single = std::isnan(m) ? 0.0f : m > static_cast<double>(FLT_MAX) ? INFINITY : static_cast<float>(m);
      if (single > magnitude) *this = {r, c, single, true};
    }
  };
  auto A = [&](int32_t i, int32_t j) -> double& { return at(a, lda, i, j); };
  auto X = [&](int32_t i) -> double& { return x[i - 1]; };
  auto W = [&](int32_t i) -> double& { return w[i - 1]; };
  Pivot pivot;
  for (int32_t i = 1; i <= n; ++i) {
    A(i, i) -= lambda;
    ip.set(i, static_cast<int16_t>(i));
    iq.set(i, static_cast<int16_t>(i));
  }
  for (int32_t c = 1; c <= n; ++c)
    for (int32_t r = 1; r <= n; ++r) pivot.consider(r, c, A(r, c));
  for (int32_t last = n; last >= 2; --last) {
    // With no usable pivot in a block of order 2 or more, the eigenvector is not determined.
    if (!pivot.found) return KernelStatus::failed;
    const int32_t ir = pivot.row, ic = pivot.column;
    const double r = 1.0 / A(ir, ic);
    // Kept because the loop overwrites these entries when j reaches ir or ic; the assignments
    // after it put the right values in place.
    const double keptRowLast = A(ir, last), keptLastColumn = A(last, ic), keptCorner = A(last, last);
    for (int32_t j = 1; j <= last - 1; ++j) {
      X(j) = A(j, ic);
      A(j, ic) = A(j, last);
      A(j, last) = -r * X(j);
      const double t = -r * A(ir, j);
      A(ir, j) = A(last, j);
      A(last, j) = t;
    }
    X(ir) = keptLastColumn;
    A(ir, ic) = keptCorner;
    A(last, ic) = -r * keptRowLast;
    A(ir, last) = -r * keptLastColumn;
    A(last, last) = r;
    for (int32_t j = last + 1; j <= n; ++j) {
      std::swap(A(ir, j), A(last, j));
      X(j) = A(j, ic);
      A(j, ic) = A(j, last);
      A(j, last) = X(j);
    }
    ip.swap(ic, last);
    iq.swap(ir, last);
    pivot = Pivot{};
    for (int32_t c = 1; c <= last - 1; ++c) {
      const double f = A(last, c);
      for (int32_t row = 1; row <= last - 1; ++row) {
        A(row, c) += f * X(row);
        pivot.consider(row, c, A(row, c));
      }
    }
  }
  X(1) = 1.0;
  for (int32_t i = 2; i <= n; ++i) {
    double sum = 0.0;
    for (int32_t j = 1; j <= i - 1; ++j) sum += X(j) * A(i, j);
    X(i) = sum;
  }
  // Below 1E-20 the last pivot counts as zero and X already solves the system; otherwise up to two
  // passes of inverse iteration refine it.
  if (std::abs(A(1, 1)) >= 1.0E-20) {
    for (int32_t pass = 1; pass <= 2; ++pass) {
      for (int32_t i = 1; i <= n; ++i) {
        int32_t m = 1;
        while (m < n && ip(m) != iq(i)) ++m;
        W(i) = X(m);
      }
      for (int32_t c = n; c >= 2; --c)
        for (int32_t i = 1; i <= c - 1; ++i) W(i) += A(i, c) * W(c);
      if (W(1) == 0.0) break;
      const double q = A(1, 1) / W(1);
      X(1) = 1.0;
      for (int32_t i = 2; i <= n; ++i) {
        X(i) = W(i) * A(i, i) * q;
        for (int32_t j = 1; j <= i - 1; ++j) X(i) += A(i, j) * X(j);
      }
    }
  }
  // Undoes the column exchanges cycle by cycle; each visited entry of ip becomes its own index, so
  // no cycle runs twice. ip = (2, 3, 1) turns X = (p, q, r) into (r, p, q).
  for (int32_t i = 1; i <= n; ++i) {
    int32_t j = ip(i);
    ip.set(i, static_cast<int16_t>(i));
    while (j != i) {
      std::swap(X(j), X(i));
      const int32_t m = ip(j);
      ip.set(j, static_cast<int16_t>(j));
      j = m;
    }
  }
  return KernelStatus::ok;
}

// SymmetricSolver::symmetricFactor eliminating row by row from the last row up, each row from
// its diagonal leftwards; weak pivots go to report.
template <class Report>
KernelStatus symmetricFactor(double* packed, IndexArray<int32_t> iw, int32_t n, Report report) {
  auto a = [&](int32_t p) -> double& { return packed[p - 1]; };
  // packed needs nt + n reals: the triangle, then a copy of the initial diagonals, at 7 to 9 for n
  // = 3. iw needs 2n entries.
  const int32_t nt = n * (n + 1) / 2;
  for (int32_t i = 1; i <= n; ++i) {
    iw.set(i, packedPosition(i, i, n));
    a(nt + i) = a(iw(i));
    iw.set(n + i, i);
  }
  KernelStatus status = KernelStatus::ok;
  for (int32_t k = 1; k <= n - 1; ++k) {
    SymmetricSolver::symmetricInterchange(k, n, packed, iw);
    const double d = a(iw(k));
    if (d == 0.0) return KernelStatus::failed;
    // Going down from n matters: row j needs column k's entries for i <= j before they are divided
    // by d, and the rows above j still hold them so.
    for (int32_t j = n; j >= k + 1; --j) {
      const int32_t p = packedPosition(j, k, n);
      if (a(p) == 0.0) continue;
      const double l = a(p) / d;
      for (int32_t i = j; i >= k + 1; --i) a(packedPosition(j, i, n)) -= l * a(packedPosition(i, k, n));
      a(p) = l;
    }
    for (int32_t i = k + 1; i <= n; ++i) {
      const double initial = a(nt + iw(n + i));
      const double ratio = a(iw(i)) / initial;
      // A diagonal of 4 worn down to 2E-4 has ratio 5E-5 and is only reported. At 2E-6 the ratio
      // is 5E-7: the result is failure, but the initial diagonal goes back so that later rows are
      // still checked.
      if (ratio <= 1.0E-4) {
        report(ratio, iw(n + k), iw(n + i));
        if (ratio <= 1.0E-6) {
          status = KernelStatus::failed;
          a(iw(i)) = initial;
        }
      }
    }
  }
  // The loop ends at n - 1, so the last pivot, or the only one, is tested for zero here.
  if (a(iw(n)) == 0.0) return KernelStatus::failed;
  return status;
}

}  // namespace zv::testing::published
