#pragma once

// Reference results from LAPACK and the residuals the numeric tests judge results by.

#include <algorithm>
#include <utility>
#include <vector>

#include "lapack.h"
#include "test_matrices.h"

namespace zv::testing {

struct LapackLu {
  std::vector<double> a;
  std::vector<int> ipiv;
  double rcond = 0.0;
};

// dgetrf and dgecon on a copy of the n x n matrix a.
inline LapackLu lapackLu(std::vector<double> a, int n) {
  LapackLu lu{std::move(a), std::vector<int>(n), 0.0};
  const double anorm = norm1(n, n, lu.a.data(), n);
  int info = 0;
  dgetrf_(&n, &n, lu.a.data(), &n, lu.ipiv.data(), &info);
  std::vector<double> work(4 * n);
  std::vector<int> iwork(n);
  dgecon_("1", &n, lu.a.data(), &n, &anorm, &lu.rcond, work.data(), iwork.data(), &info, 1);
  if (info != 0) lu.rcond = 0.0;
  return lu;
}

// Eigenvalues of the symmetric n x n matrix a (its lower triangle), ascending (dsyev).
inline std::vector<double> lapackSymmetricEigenvalues(std::vector<double> a, int n) {
  std::vector<double> w(n);
  int lwork = 66 * n, info = 0;
  std::vector<double> scratch(lwork);
  dsyev_("N", "L", &n, a.data(), &n, w.data(), scratch.data(), &lwork, &info, 1, 1);
  return w;
}

// ||b - A x||_1 / (n ||A||_1 ||x||_1 eps), for the m columns of x and b.
inline double scaledResidual(int n, int m, const std::vector<double>& a, const std::vector<double>& x,
                             const std::vector<double>& b) {
  const auto ax = multiply(n, n, m, a.data(), x.data());
  std::vector<double> r(b.size());
  for (size_t i = 0; i < r.size(); ++i) r[i] = b[i] - ax[i];
  const double denominator = n * norm1(n, n, a.data(), n) * norm1(n, m, x.data(), n) * kEps;
  return denominator == 0.0 ? 0.0 : norm1(n, m, r.data(), n) / denominator;
}

}  // namespace zv::testing
