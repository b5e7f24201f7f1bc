// The kernels against reference LAPACK on fixed-seed matrices of orders 1 to 69 (the largest
// square matrix the value pool holds) of every kind. Results are judged by scaled residuals and
// by agreement with LAPACK within bounds stated in the order n, the unit roundoff eps and the
// condition of the problem.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "lapack.h"
#include "lapack_reference.h"
#include "numeric/cholesky.h"
#include "numeric/eigenvector.h"
#include "numeric/gauss_seidel.h"
#include "numeric/hessenberg.h"
#include "numeric/lu_factorisation.h"
#include "numeric/symmetric_solver.h"
#include "numeric/tridiagonal.h"
#include "test_matrices.h"

namespace zv {
namespace {

using testing::Kind;
using testing::kEps;
using testing::kindName;
using testing::lapackLu;
using testing::makeMatrix;
using testing::multiply;
using testing::norm1;
using testing::Rng;
using testing::scaledResidual;

constexpr int kOrders[] = {1, 2, 3, 4, 5, 6, 7, 8, 10, 12, 15, 20, 27, 36, 48, 60, 69};
constexpr int kRepeats = 3;

struct Case {
  Kind kind;
  int n;
  uint64_t seed;
  std::string label() const { return kindName(kind) + " n=" + std::to_string(n) + " seed=" + std::to_string(seed); }
};

std::vector<Case> casesOf(std::initializer_list<Kind> kinds) {
  std::vector<Case> cases;
  uint64_t seed = 1;
  for (Kind kind : kinds)
    for (int n : kOrders)
      for (int r = 0; r < kRepeats; ++r) cases.push_back({kind, n, seed++ * 7919});
  return cases;
}

// Largest value seen per check, kept as a property of the test (in the XML report) to show the
// margins left by the thresholds.
class Worst {
 public:
  void note(const std::string& what, double value) {
    auto& v = worst_[what];
    v = std::max(v, value);
  }
  ~Worst() {
    for (const auto& [what, value] : worst_) {
      char text[32];
      std::snprintf(text, sizeof text, "%.3g", value);
      ::testing::Test::RecordProperty("worst " + what, text);
    }
  }

 private:
  std::map<std::string, double> worst_;
};

std::vector<double> randomVector(int n, Rng& rng) {
  std::vector<double> v(n);
  for (auto& x : v) x = rng.uniform();
  return v;
}

double distance1(const std::vector<double>& x, const std::vector<double>& y) {
  double s = 0.0;
  for (size_t i = 0; i < x.size(); ++i) s += std::abs(x[i] - y[i]);
  return s;
}

double norm1(const std::vector<double>& x) {
  double s = 0.0;
  for (double v : x) s += std::abs(v);
  return s;
}

TEST(LapackComparison, LuPivotsConditionSolutionDeterminantAndInverse) {
  Worst worst;
  for (const Case& c : casesOf({Kind::random, Kind::symmetric, Kind::positiveDefinite, Kind::illConditioned,
                                Kind::diagonallyDominant})) {
    SCOPED_TRACE(c.label());
    Rng rng(c.seed);
    const int n = c.n;
    const auto a = makeMatrix(c.kind, n, rng);
    const auto reference = lapackLu(a, n);

    std::vector<double> factored = a;
    std::vector<double> workspace(PivotIndex::realsFor(n) + n);
    PivotIndex pivots(workspace.data(), n);
    const double rcond = factorWithCondition(factored.data(), n, n, pivots, workspace.data() + PivotIndex::realsFor(n));

    for (int k = 1; k <= n; ++k) EXPECT_EQ(pivots(k), reference.ipiv[k - 1]) << "step " << k;
    ASSERT_FALSE(conditionTooSmall(rcond));

    // The true reciprocal condition, from LAPACK's inverse.
    std::vector<double> lapackInverse = reference.a;
    {
      int lwork = 64 * n, info = 0;
      std::vector<double> work(lwork);
      dgetri_(&n, lapackInverse.data(), &n, reference.ipiv.data(), work.data(), &lwork, &info);
      ASSERT_EQ(info, 0);
    }
    const double anorm = norm1(n, n, a.data(), n);
    const double trueRcond = 1.0 / (anorm * norm1(n, n, lapackInverse.data(), n));
    // The estimate bounds the true value from above and stays within a modest factor of it and
    // of LAPACK's estimate.
    worst.note("rcond est/true", rcond / trueRcond);
    worst.note("rcond true/est", trueRcond / rcond);
    worst.note("rcond ours/lapack", std::max(rcond / reference.rcond, reference.rcond / rcond));
    EXPECT_GE(rcond, 0.999 * trueRcond);
    EXPECT_LE(rcond, 3.0 * n * trueRcond);
    EXPECT_LE(std::max(rcond / reference.rcond, reference.rcond / rcond), 3.0 * n);

    // One right-hand column.
    const auto b = randomVector(n, rng);
    std::vector<double> x = b;
    luSolve(factored.data(), n, n, pivots, x.data());
    std::vector<double> xLapack = b;
    {
      int one = 1, info = 0;
      dgetrs_("N", &n, &one, reference.a.data(), &n, reference.ipiv.data(), xLapack.data(), &n, &info, 1);
    }
    const double residual = scaledResidual(n, 1, a, x, b);
    const double forward = distance1(x, xLapack) / norm1(xLapack) * trueRcond / (n * kEps);
    worst.note("solve residual", residual);
    worst.note("solve vs lapack", forward);
    EXPECT_LE(residual, 30.0);
    EXPECT_LE(forward, 30.0);

    // Determinant and inverse together.
    double det[2];
    std::vector<double> inverse = factored, work(n);
    luDeterminantInverse(inverse.data(), n, n, pivots, det, work.data(), 11);
    double logDet = 0.0;
    bool negative = false;
    for (int k = 1; k <= n; ++k) {
      const double u = reference.a[(k - 1) * n + (k - 1)];
      logDet += std::log10(std::abs(u));
      negative ^= (u < 0.0) ^ (reference.ipiv[k - 1] != k);
    }
    EXPECT_GE(std::abs(det[0]), 1.0);
    EXPECT_LT(std::abs(det[0]), 10.0);
    EXPECT_EQ(det[0] < 0.0, negative);
    const double detError = std::abs(std::log10(std::abs(det[0])) + det[1] - logDet) * std::log(10.0) * trueRcond /
                            (n * kEps);
    worst.note("det vs lapack", detError);
    EXPECT_LE(detError, 30.0 * n);

    const double inverseError = [&] {
      double s = 0.0;
      for (int j = 0; j < n; ++j) {
        double col = 0.0;
        for (int i = 0; i < n; ++i) col += std::abs(inverse[j * n + i] - lapackInverse[j * n + i]);
        s = std::max(s, col);
      }
      return s / norm1(n, n, lapackInverse.data(), n) * trueRcond / (n * kEps);
    }();
    const auto product = multiply(n, n, n, a.data(), inverse.data());
    double identityError = 0.0;
    for (int j = 0; j < n; ++j) {
      double col = 0.0;
      for (int i = 0; i < n; ++i) col += std::abs(product[j * n + i] - (i == j ? 1.0 : 0.0));
      identityError = std::max(identityError, col);
    }
    identityError *= trueRcond / (n * kEps);
    worst.note("inverse vs lapack", inverseError);
    worst.note("inverse residual", identityError);
    EXPECT_LE(inverseError, 30.0);
    EXPECT_LE(identityError, 30.0);
  }
}

TEST(LapackComparison, RankDeficientMatricesCountAsSingular) {
  for (int n = 2; n <= 69; n += 3) {
    SCOPED_TRACE(n);
    Rng rng(1000 + n);
    // A product through an inner dimension n - 1 has rank n - 1 at most.
    std::vector<double> left(n * (n - 1)), right((n - 1) * n);
    for (auto& v : left) v = rng.uniform();
    for (auto& v : right) v = rng.uniform();
    auto a = multiply(n, n - 1, n, left.data(), right.data());
    const auto reference = lapackLu(a, n);
    std::vector<double> workspace(PivotIndex::realsFor(n) + n);
    const double rcond =
        factorWithCondition(a.data(), n, n, PivotIndex(workspace.data(), n), workspace.data() + PivotIndex::realsFor(n));
    EXPECT_TRUE(conditionTooSmall(rcond)) << rcond;
    EXPECT_LT(reference.rcond, kSingularityThreshold);
  }
}

TEST(LapackComparison, CholeskyFactorsAndSolutions) {
  Worst worst;
  for (const Case& c : casesOf({Kind::positiveDefinite, Kind::symmetric})) {
    SCOPED_TRACE(c.label());
    Rng rng(c.seed);
    const int n = c.n;
    const auto a = makeMatrix(c.kind, n, rng);
    std::vector<double> u = a, uLapack = a;
    const KernelStatus status = choleskyFactor(u.data(), n, n);
    int info = 0;
    dpotrf_("U", &n, uLapack.data(), &n, &info, 1);
    ASSERT_EQ(status == KernelStatus::ok, info == 0);
    if (info != 0) continue;
    double difference = 0.0, size = 0.0;
    for (int j = 0; j < n; ++j)
      for (int i = 0; i <= j; ++i) {
        difference = std::max(difference, std::abs(u[j * n + i] - uLapack[j * n + i]));
        size = std::max(size, std::abs(uLapack[j * n + i]));
      }
    // The factor of the positive definite kind is well conditioned (condition <= 1000).
    const double factorError = difference / size / (n * kEps * 1000.0);
    worst.note("factor vs lapack", factorError);
    EXPECT_LE(factorError, 10.0);
    for (int j = 0; j < n; ++j)
      for (int i = j + 1; i < n; ++i) EXPECT_EQ(u[j * n + i], a[j * n + i]);

    const int m = 3;
    std::vector<double> b(n * m);
    for (auto& v : b) v = rng.uniform();
    std::vector<double> x = b;
    choleskySubstitute(x.data(), n, m, u.data(), n, n);
    const double residual = scaledResidual(n, m, a, x, b);
    worst.note("solve residual", residual);
    EXPECT_LE(residual, 30.0);
  }
}

TEST(LapackComparison, SymmetricEliminationSolutions) {
  Worst worst;
  for (const Case& c : casesOf({Kind::positiveDefinite, Kind::diagonallyDominant, Kind::symmetric})) {
    SCOPED_TRACE(c.label());
    Rng rng(c.seed);
    const int n = c.n;
    auto a = makeMatrix(c.kind, n, rng);
    if (c.kind == Kind::diagonallyDominant) {
      // Symmetric, dominant, with a negative definite half of the cases.
      const double sign = c.seed % 2 ? -1.0 : 1.0;
      for (int j = 0; j < n; ++j)
        for (int i = j + 1; i < n; ++i) a[j * n + i] = a[i * n + j];
      for (int i = 0; i < n; ++i) {
        double off = 0.0;
        for (int j = 0; j < n; ++j)
          if (j != i) off += std::abs(a[j * n + i]);
        a[i * n + i] = sign * (off + 1.0);
      }
    }
    const int m = 2;
    std::vector<double> b(n * m);
    for (auto& v : b) v = rng.uniform();
    std::vector<double> work = a, rhs = b, x(n * m, 0.0);
    int reports = 0;
    SymmetricSolver solver([&reports](double, int32_t, int32_t) { ++reports; });
    const KernelStatus status = solver.symmetricSolveDriver(work.data(), n, n, rhs.data(), n, m, x.data(), n);
    if (c.kind == Kind::symmetric) {
      // Indefinite (except by chance at small orders): a reduced diagonal changes sign and the
      // elimination either fails or, having met no weak pivot, solves.
      if (status != KernelStatus::ok) continue;
      EXPECT_EQ(reports, 0);
    } else {
      ASSERT_EQ(status, KernelStatus::ok);
      EXPECT_EQ(reports, 0);
    }
    const auto reference = lapackLu(a, n);
    std::vector<double> xLapack = b;
    int info = 0;
    dgetrs_("N", &n, &m, reference.a.data(), &n, reference.ipiv.data(), xLapack.data(), &n, &info, 1);
    const double residual = scaledResidual(n, m, a, x, b);
    const double forward = distance1(x, xLapack) / norm1(xLapack) * reference.rcond / (n * kEps);
    worst.note("solve residual", residual);
    worst.note("solve vs lapack", forward);
    EXPECT_LE(residual, 30.0);
    EXPECT_LE(forward, 30.0);
    if (n >= 3) {
      EXPECT_EQ(distance1(rhs, x), 0.0);  // B is overwritten by the solution as well
    }
  }
}

TEST(LapackComparison, GaussSeidelOnDominantMatrices) {
  Worst worst;
  for (const Case& c : casesOf({Kind::diagonallyDominant})) {
    SCOPED_TRACE(c.label());
    Rng rng(c.seed);
    const int n = c.n;
    const auto a = makeMatrix(c.kind, n, rng);
    const auto b = randomVector(n, rng);
    std::vector<double> x(n), w(n);
    ASSERT_EQ(gaussSeidel(n, a.data(), n, b.data(), x.data(), w.data(), 0.001), GaussSeidelOutcome::converged);
    const auto ax = multiply(n, n, 1, a.data(), x.data());
    double norm2b = 0.0;
    for (double v : b) norm2b += v * v;
    const double tolerance = 0.001 * std::sqrt(norm2b);
    // The last sweep's residual sum is below the tolerance, and the residual left after it is
    // smaller still for a row-dominant matrix.
    const double residual = distance1(ax, b) / tolerance;
    worst.note("residual / tolerance", residual);
    EXPECT_LE(residual, 1.0);
  }
}

// Eigenvalues of a symmetric matrix. The sweeps stop once the squared off-diagonal adds up to a
// millionth of the trace (or of the sum of magnitudes, when the shifted iteration takes over
// after the sweep limit), so by Weyl's theorem each sorted value lies within
// sqrt(2E-6 x sum abs(lambda)) of LAPACK's, plus rounding over the sweeps.
TEST(LapackComparison, SymmetricEigenvalues) {
  Worst worst;
  for (const Case& c : casesOf({Kind::positiveDefinite, Kind::symmetric, Kind::diagonallyDominant})) {
    SCOPED_TRACE(c.label());
    Rng rng(c.seed);
    const int n = c.n;
    auto a = makeMatrix(c.kind, n, rng);
    if (c.kind == Kind::diagonallyDominant)
      for (int j = 0; j < n; ++j)
        for (int i = j + 1; i < n; ++i) a[j * n + i] = a[i * n + j];
    std::vector<double> work = a, d(n), e(n);
    const int32_t sweeps = householderPath(n, work.data(), n, d.data(), e.data());
    std::vector<double> lapackValues(n), lapackWork = a;
    {
      int lwork = 3 * n + 64 * n, info = 0;
      std::vector<double> scratch(lwork);
      dsyev_("N", "L", &n, lapackWork.data(), &n, lapackValues.data(), scratch.data(), &lwork, &info, 1, 1);
      ASSERT_EQ(info, 0);
    }
    const double anorm = norm1(n, n, a.data(), n);
    double magnitudes = 0.0;
    for (double v : lapackValues) magnitudes += std::abs(v);
    std::sort(d.begin(), d.end());
    double error = 0.0;
    for (int i = 0; i < n; ++i) error = std::max(error, std::abs(d[i] - lapackValues[i]));
    const double bound = std::sqrt(2.0E-6 * magnitudes) + 10.0 * n * sweeps * kEps * anorm;
    worst.note("error / bound", error / bound);
    worst.note("error / norm " + kindName(c.kind), error / anorm);
    EXPECT_LE(error, bound);
  }
}

// Eigenvalues in pairs of equal magnitude and opposite sign (Q diag(lambda) trans(Q)): the
// sweeps cannot separate them, so after the sweep limit the shifted iteration on the band gives
// the values, and those agree with LAPACK's to rounding, not merely to the sweeps' tolerance.
TEST(LapackComparison, SymmetricEigenvaluesAfterTheSweepLimit) {
  Worst worst;
  uint64_t seed = 3;
  for (int n : {2, 3, 6, 13, 36, 69}) {
    SCOPED_TRACE("n=" + std::to_string(n));
    Rng rng(seed++);
    const auto q = testing::randomOrthogonal(n, rng);
    std::vector<double> lambda(n);
    for (int i = 0; i < n; ++i) lambda[i] = (i % 2 == 0 ? 1.0 : -1.0) * (1.0 + static_cast<double>(i / 2));
    auto a = testing::withSingularValues(n, q, lambda, q);
    for (int j = 0; j < n; ++j)
      for (int i = j + 1; i < n; ++i) a[i * n + j] = a[j * n + i];
    std::vector<double> work = a, d(n), e(n);
    EXPECT_EQ(householderPath(n, work.data(), n, d.data(), e.data()), 1000);
    const auto reference = testing::lapackSymmetricEigenvalues(a, n);
    std::sort(d.begin(), d.end());
    const double scale = *std::max_element(reference.begin(), reference.end());
    double error = 0.0;
    for (int i = 0; i < n; ++i) error = std::max(error, std::abs(d[i] - reference[i]));
    worst.note("error / (n eps max lambda)", error / (n * kEps * scale));
    EXPECT_LE(error, 10.0 * n * kEps * scale);
  }
}

// Eigenvalues of a general matrix: each LAPACK eigenvalue's real part is matched by one of
// ours within n eps ||A|| / s, where s = |y^H x| is the eigenvalue's condition from its
// normalised left and right eigenvectors.
TEST(LapackComparison, GeneralEigenvalues) {
  Worst worst;
  for (const Case& c : casesOf({Kind::random, Kind::diagonallyDominant, Kind::illConditioned, Kind::symmetric})) {
    SCOPED_TRACE(c.label());
    Rng rng(c.seed);
    const int n = c.n;
    const auto a = makeMatrix(c.kind, n, rng);
    std::vector<double> work = a, wr(n), w(n);
    EXPECT_EQ(hessenbergPath(n, work.data(), n, wr.data(), w.data()), 0);

    std::vector<double> lapackWork = a, lwr(n), lwi(n), vl(n * n), vr(n * n);
    {
      int lwork = 8 * n + 64 * n, info = 0;
      std::vector<double> scratch(lwork);
      dgeev_("V", "V", &n, lapackWork.data(), &n, lwr.data(), lwi.data(), vl.data(), &n, vr.data(), &n,
             scratch.data(), &lwork, &info, 1, 1);
      ASSERT_EQ(info, 0);
    }
    std::vector<double> tolerance(n);
    const double anorm = norm1(n, n, a.data(), n);
    for (int k = 0; k < n; ++k) {
      std::complex<double> yx = 0.0;
      const bool pair = lwi[k] != 0.0;
      const int first = pair && lwi[k] < 0.0 ? k - 1 : k;  // the pair's vectors are columns first, first + 1
      for (int i = 0; i < n; ++i) {
        const std::complex<double> x(vr[first * n + i], pair ? vr[(first + 1) * n + i] : 0.0);
        const std::complex<double> y(vl[first * n + i], pair ? vl[(first + 1) * n + i] : 0.0);
        yx += std::conj(y) * x;
      }
      tolerance[k] = 10.0 * n * kEps * anorm / std::max(std::abs(yx), 1e-300);
    }
    std::vector<int> order(n);
    for (int k = 0; k < n; ++k) order[k] = k;
    std::sort(order.begin(), order.end(), [&](int p, int q) { return tolerance[p] < tolerance[q]; });
    std::vector<bool> used(n, false);
    for (int k : order) {
      int best = -1;
      for (int i = 0; i < n; ++i)
        if (!used[i] && (best < 0 || std::abs(wr[i] - lwr[k]) < std::abs(wr[best] - lwr[k]))) best = i;
      used[best] = true;
      const double error = std::abs(wr[best] - lwr[k]);
      worst.note("error / tolerance", error / tolerance[k]);
      EXPECT_LE(error, tolerance[k]) << "eigenvalue " << lwr[k] << " + " << lwi[k] << "i";
    }
  }
}

// Eigenvectors for eigenvalues LAPACK found (real ones only): scaled residual
// ||(A - lambda I) x|| / (n ||A|| ||x|| eps).
TEST(LapackComparison, EigenvectorResiduals) {
  Worst worst;
  for (const Case& c : casesOf({Kind::positiveDefinite, Kind::random, Kind::diagonallyDominant})) {
    SCOPED_TRACE(c.label());
    Rng rng(c.seed);
    const int n = c.n;
    const auto a = makeMatrix(c.kind, n, rng);
    std::vector<double> lapackWork = a, lwr(n), lwi(n), vl(1), vr(1);
    {
      int lwork = 8 * n + 64 * n, info = 0, one = 1;
      std::vector<double> scratch(lwork);
      dgeev_("N", "N", &n, lapackWork.data(), &n, lwr.data(), lwi.data(), vl.data(), &one, vr.data(), &one,
             scratch.data(), &lwork, &info, 1, 1);
      ASSERT_EQ(info, 0);
    }
    // A few eigenvalues per matrix keep the suite fast: the smallest, the largest, one between.
    std::vector<double> real;
    for (int k = 0; k < n; ++k)
      if (lwi[k] == 0.0) real.push_back(lwr[k]);
    if (real.empty()) continue;
    std::sort(real.begin(), real.end());
    const double anorm = norm1(n, n, a.data(), n);
    for (double lambda : {real.front(), real[real.size() / 2], real.back()}) {
      std::vector<double> work = a, x(n), workspace(n + IndexArray<int16_t>::realsFor(2 * n));
      IndexArray<int16_t> ip(workspace.data() + n, n);
      IndexArray<int16_t> iq(ip.end(), n);
      ASSERT_EQ(eigenvectorFor(work.data(), n, n, lambda, workspace.data(), x.data(), ip, iq), KernelStatus::ok);
      auto ax = multiply(n, n, 1, a.data(), x.data());
      for (int i = 0; i < n; ++i) ax[i] -= lambda * x[i];
      const double residual = norm1(ax) / (n * anorm * norm1(x) * kEps);
      worst.note("residual", residual);
      EXPECT_LE(residual, 30.0) << "lambda " << lambda;
    }
  }
}

}  // namespace
}  // namespace zv
