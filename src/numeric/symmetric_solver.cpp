#include "numeric/symmetric_solver.h"

#include <utility>

#include "numeric/column_major.h"

namespace zv {

using detail::Matrix1;
using detail::Vector1;

namespace {

constexpr double kReportRatio = 1.0E-4;
constexpr double kFailRatio = 1.0E-6;

int32_t triangleSize(int32_t n) { return n * (n + 1) / 2; }

// y(r) := y(r) - l(r) t for r = 1..count, except where row(r) is 0 when some is (anyZero); the
// three runs do not overlap. Without zeros the loop has no test in it and runs in vector steps.
void subtractScaled(int32_t count, double* __restrict y, const double* __restrict l, const double* __restrict row,
                    double t, bool anyZero) {
  if (!anyZero) {
    for (int32_t r = 0; r < count; ++r) y[r] -= l[r] * t;
    return;
  }
  for (int32_t r = 0; r < count; ++r)
    if (row[r] != 0.0) y[r] -= l[r] * t;
}

}  // namespace

int32_t packedPosition(int32_t i, int32_t j, int32_t n) { return (j - 1) * n - j * (j - 1) / 2 + i; }

KernelStatus SymmetricSolver::symmetricSolveDriver(double* aBase, int32_t lda, int32_t n, double* bBase, int32_t ldb,
                                                   int32_t m, double* xBase, int32_t ldx, StopCheck* stop) {
  if (n <= 0) return KernelStatus::ok;
  Matrix1<double> a(aBase, lda);
  Matrix1<double> b(bBase, ldb);
  Matrix1<double> x(xBase, ldx);

  if (n == 1) {
    if (a(1, 1) == 0.0) return KernelStatus::failed;
    for (int32_t j = 1; j <= m; ++j) x(1, j) = b(1, j) / a(1, 1);
    return KernelStatus::ok;
  }
  if (n == 2) {
    const double determinant = a(1, 1) * a(2, 2) - a(2, 1) * a(2, 1);
    if (determinant == 0.0) return KernelStatus::failed;
    const double d = 1.0 / determinant;
    const double p = d * a(2, 2);
    const double q = -d * a(2, 1);
    const double r = d * a(1, 1);
    for (int32_t j = 1; j <= m; ++j) {
      const double b1 = b(1, j);
      const double b2 = b(2, j);
      x(1, j) = p * b1 + q * b2;
      x(2, j) = q * b1 + r * b2;
    }
    return KernelStatus::ok;
  }

  // Packing moves every element to a position no later than its own, so it can run in place.
  Vector1<double> packed(aBase);
  int32_t position = 1;
  for (int32_t j = 1; j <= n; ++j)
    for (int32_t i = j; i <= n; ++i) packed(position++) = a(i, j);

  const int32_t nt = triangleSize(n);
  IndexArray<int32_t> iw =
      n >= 5 ? IndexArray<int32_t>(packed.at(nt + n + 1), 2 * n) : IndexArray<int32_t>(smallIndexTable_.data(), 2 * n);
  double* multipliers = n >= 7 ? packed.at(nt + 2 * n + 1) : smallMultipliers_.data();
  const KernelStatus status = symmetricFactor(aBase, iw, n, multipliers, stop);
  if (status != KernelStatus::ok) return status;
  for (int32_t j = 1; j <= m; ++j) {
    if (stopRequested(stop)) return KernelStatus::stopped;
    symmetricSubstitute(aBase, n, iw, b.at(1, j), x.at(1, j));
  }
  return KernelStatus::ok;
}

KernelStatus SymmetricSolver::symmetricFactor(double* packedBase, IndexArray<int32_t> iw, int32_t n,
                                              double* multipliers, StopCheck* stop) const {
  Vector1<double> a(packedBase);
  const int32_t nt = triangleSize(n);
  for (int32_t i = 1; i <= n; ++i) {
    iw.set(i, packedPosition(i, i, n));
    a(nt + i) = a(iw(i));
    iw.set(n + i, i);
  }

  KernelStatus status = KernelStatus::ok;
  for (int32_t k = 1; k <= n - 1; ++k) {
    if (stopRequested(stop)) return KernelStatus::stopped;
    symmetricInterchange(k, n, packedBase, iw);
    const double d = a(iw(k));
    if (d == 0.0) return KernelStatus::failed;
    // Each element (j, i), k < i <= j, takes the one update a(j,i) - l(j) a(i,k) with
    // l(j) = a(j,k) / d, rows whose a(j,k) is 0 none; then a(j,k) := l(j) where it was not 0.
    // No update reads what another writes, so they run column by column, down the packed
    // columns, with the multipliers aside until the end.
    double* columnK = a.at(packedPosition(k + 1, k, n));  // rows k+1..n of column k
    const int32_t below = n - k;
    bool anyZero = false;
    for (int32_t r = 0; r < below; ++r) {
      multipliers[r] = columnK[r] / d;
      anyZero = anyZero || columnK[r] == 0.0;
    }
    for (int32_t i = k + 1; i <= n; ++i) {
      const int32_t offset = i - k - 1;  // row i in columnK and multipliers
      const double aik = columnK[offset];
      // Rows i..n of column i, of the multipliers and of column k.
      subtractScaled(below - offset, a.at(packedPosition(i, i, n)), multipliers + offset, columnK + offset, aik,
                     anyZero);
    }
    for (int32_t r = 0; r < below; ++r)
      if (columnK[r] != 0.0) columnK[r] = multipliers[r];
    for (int32_t i = k + 1; i <= n; ++i) {
      const double initial = a(nt + iw(n + i));
      const double ratio = a(iw(i)) / initial;
      if (ratio <= kReportRatio) {
        if (report_) report_(ratio, iw(n + k), iw(n + i));
        if (ratio <= kFailRatio) {
          status = KernelStatus::failed;
          a(iw(i)) = initial;
        }
      }
    }
  }
  // The last pivot is never chosen by a step; substitution divides by it all the same.
  if (a(iw(n)) == 0.0) return KernelStatus::failed;
  return status;
}

void SymmetricSolver::symmetricInterchange(int32_t k, int32_t n, double* packedBase, IndexArray<int32_t> iw) {
  Vector1<double> a(packedBase);
  auto at = [&](int32_t i, int32_t j) -> double& { return a(packedPosition(i, j, n)); };
  int32_t best = k;
  for (int32_t i = k; i <= n; ++i)
    if (at(best, best) <= at(i, i)) best = i;
  if (best == k) return;
  iw.swap(n + k, n + best);
  for (int32_t c = 1; c <= k - 1; ++c) std::swap(at(k, c), at(best, c));
  std::swap(at(k, k), at(best, best));
  for (int32_t r = k + 1; r <= best - 1; ++r) std::swap(at(r, k), at(best, r));
  for (int32_t r = best + 1; r <= n; ++r) std::swap(at(r, k), at(r, best));
}

void SymmetricSolver::symmetricSubstitute(const double* packedBase, int32_t n, IndexArray<int32_t> iw, double* bBase,
                                          double* xBase) {
  Vector1<const double> a(packedBase);
  auto at = [&](int32_t i, int32_t j) { return a(packedPosition(i, j, n)); };
  Vector1<double> b(bBase);
  Vector1<double> x(xBase);
  for (int32_t i = 1; i <= n; ++i) x(i) = b(iw(n + i));
  for (int32_t i = 1; i <= n; ++i) {
    for (int32_t j = i + 1; j <= n; ++j)
      if (at(j, i) != 0.0) x(j) -= x(i) * at(j, i);
    x(i) /= at(i, i);
  }
  for (int32_t r = n - 1; r >= 1; --r) {
    double sum = 0.0;
    for (int32_t s = r + 1; s <= n; ++s)
      if (at(s, r) != 0.0) sum += at(s, r) * x(s);
    x(r) -= sum;
  }
  for (int32_t i = 1; i <= n; ++i) b(iw(n + i)) = x(i);
  for (int32_t i = 1; i <= n; ++i) x(i) = b(i);
}

}  // namespace zv
