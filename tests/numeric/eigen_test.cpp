#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "numeric/eigenvector.h"
#include "numeric/hessenberg.h"
#include "numeric/householder.h"
#include "numeric/tridiagonal.h"

namespace zv {
namespace {

int32_t orderOf(const std::vector<double>& a) { return static_cast<int32_t>(std::lround(std::sqrt(a.size()))); }

std::vector<double> generalEigenvalues(std::vector<double> a, int32_t* unresolved = nullptr) {
  const int32_t n = orderOf(a);
  std::vector<double> wr(n), w(n);
  const int32_t left = hessenbergPath(n, a.data(), n, wr.data(), w.data());
  if (unresolved) *unresolved = left;
  return wr;
}

std::vector<double> symmetricEigenvalues(std::vector<double> a, int32_t* sweeps = nullptr) {
  const int32_t n = orderOf(a);
  std::vector<double> d(n), e(n);
  const int32_t made = householderPath(n, a.data(), n, d.data(), e.data());
  if (sweeps) *sweeps = made;
  return d;
}

void expectNear(const std::vector<double>& actual, const std::vector<double>& expected, double tolerance) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << "position " << i + 1;
}

TEST(SymmetricEigenvalues, DiagonalMatrixTakesOneSweep) {
  int32_t sweeps = 0;
  expectNear(symmetricEigenvalues({3, 0, 0, 0, 1, 0, 0, 0, 2}, &sweeps), {3, 1, 2}, 0.0);
  EXPECT_EQ(sweeps, 1);
}

TEST(SymmetricEigenvalues, NegativeTraceRunsAllSweeps) {
  int32_t sweeps = 0;
  expectNear(symmetricEigenvalues({-1, 0, 0, -2}, &sweeps), {-1, -2}, 0.0);
  EXPECT_EQ(sweeps, 1000);
}

TEST(SymmetricEigenvalues, EqualMagnitudesOfOppositeSignAreSeparated) {
  // The sweeps leave rows (0, 1), (1, 0) as they are; the shifted iteration takes over.
  int32_t sweeps = 0;
  auto d = symmetricEigenvalues({0, 1, 1, 0}, &sweeps);
  EXPECT_EQ(sweeps, 1000);
  std::sort(d.begin(), d.end());
  expectNear(d, {-1, 1}, 1e-15);
  // At a scale whose squares leave the range of the reals, the shifted iteration still finds
  // them; the sweeps meet an infinite square of the coupling and give up.
  for (const double scale : {0x1p+520, 0x1p-520}) {
    SCOPED_TRACE(scale);
    d = symmetricEigenvalues({0, scale, scale, 0});
    std::sort(d.begin(), d.end());
    expectNear(d, {-scale, scale}, 1e-15 * scale);
  }
  // Eigenvalues -2, 1, 2 (trace 1): the pair of magnitude 2 never separates in the sweeps.
  d = symmetricEigenvalues({0, 2, 0, 2, 0, 0, 0, 0, 1});
  std::sort(d.begin(), d.end());
  expectNear(d, {-2, 1, 2}, 1e-14);
}

TEST(SymmetricEigenvalues, ZeroRowsAndTheZeroMatrixKeepFiniteValues) {
  int32_t sweeps = 0;
  expectNear(symmetricEigenvalues(std::vector<double>(16, 0.0), &sweeps), {0, 0, 0, 0}, 0.0);
  EXPECT_EQ(sweeps, 1);
  // Row and column 1 are zero: eigenvalues 0, 1 and 3.
  const auto d = symmetricEigenvalues({0, 0, 0, 0, 2, 1, 0, 1, 2});
  for (double v : d) EXPECT_TRUE(std::isfinite(v));
  EXPECT_NEAR(d[0], 0.0, 1e-12);
  EXPECT_NEAR(d[1] + d[2], 4.0, 1e-12);
  EXPECT_NEAR(std::max(d[1], d[2]), 3.0, 1e-5);
}

TEST(SymmetricEigenvalues, ConvergesOnPositiveDefiniteMatrix) {
  // Eigenvalues 2 - sqrt 2, 2, 2 + sqrt 2. The sweeps stop once the squared couplings add up to
  // a millionth of the trace, which leaves errors of that order.
  auto d = symmetricEigenvalues({2, -1, 0, -1, 2, -1, 0, -1, 2});
  std::sort(d.begin(), d.end());
  expectNear(d, {2 - std::sqrt(2.0), 2, 2 + std::sqrt(2.0)}, 6e-6);
}

TEST(GeneralEigenvalues, RotationGivesTheRealPartsOfItsComplexPair) {
  expectNear(generalEigenvalues({0, 1, -1, 0}), {0, 0}, 0.0);
}

TEST(GeneralEigenvalues, TriangularMatrixKeepsEachValueAtItsDiagonalPosition) {
  // Rows (1, 2, 3), (0, 4, 5), (0, 0, 6).
  expectNear(generalEigenvalues({1, 0, 0, 2, 4, 0, 3, 5, 6}), {1, 4, 6}, 1e-14);
}

TEST(GeneralEigenvalues, ZeroMatrixGivesZeros) {
  expectNear(generalEigenvalues(std::vector<double>(9, 0.0)), {0, 0, 0}, 0.0);
  std::vector<double> zero(4, 0.0);
  EXPECT_EQ(scaleToUnitMax(2, zero.data(), 2), 1.0);
}

TEST(GeneralEigenvalues, OrderOneAndRealPairs) {
  expectNear(generalEigenvalues({-7}), {-7}, 0.0);
  // Rows (1, 2), (3, 2): eigenvalues 4 and -1.
  auto wr = generalEigenvalues({1, 3, 2, 2});
  std::sort(wr.begin(), wr.end());
  expectNear(wr, {-1, 4}, 1e-14);
}

TEST(GeneralEigenvalues, IterationLimitIsReportedAndLeavesEntryValues) {
  // A value that is not a number never lets a subdiagonal element count as small, so the first
  // eigenvalue is still open after 30 iterations.
  std::vector<double> h = {1, 1, 0, 2, NAN, 1, 3, 1, 1};
  std::vector<double> wr(3, 42.0);
  EXPECT_EQ(hessenbergEigenvalues(3, h.data(), 3, wr.data()), 3);
  expectNear(wr, {42, 42, 42}, 0.0);
}

TEST(Reflectors, MapTheRangeOntoItsFirstPosition) {
  const double x[4] = {9.0, 3.0, 0.0, 4.0};
  double v[4];
  const double beta = makeReflector(4, 2, 4, x, v);
  EXPECT_EQ(v[0], 0.0);
  EXPECT_EQ(v[1], 8.0);
  EXPECT_DOUBLE_EQ(beta, 2.0 / 80.0);
  // H x on rows 2..4 is (-5, 0, 0).
  double column[4] = {9.0, 3.0, 0.0, 4.0};
  applyReflectorLeft(2, 4, 1, v, column, 4, beta);
  EXPECT_EQ(column[0], 9.0);
  EXPECT_DOUBLE_EQ(column[1], -5.0);
  EXPECT_NEAR(column[3], 0.0, 1e-15);
  double row[4] = {9.0, 3.0, 0.0, 4.0};  // one row, leading dimension 1
  applyReflectorRight(2, 4, 1, v, row, 1, beta);
  EXPECT_DOUBLE_EQ(row[1], -5.0);

  const double tiny[3] = {1.0, 1e-20, 0.0};
  EXPECT_EQ(makeReflector(3, 2, 3, tiny, v), 0.0);
}

struct EigenvectorRun {
  KernelStatus status;
  std::vector<double> x;
};

EigenvectorRun eigenvector(std::vector<double> a, double lambda) {
  const int32_t n = orderOf(a);
  // The method's workspace: w, then ip and iq in n/2 + 1 reals.
  std::vector<double> workspace(n + IndexArray<int16_t>::realsFor(2 * n));
  IndexArray<int16_t> ip(workspace.data() + n, n);
  IndexArray<int16_t> iq(ip.end(), n);
  EigenvectorRun run{KernelStatus::ok, std::vector<double>(n)};
  run.status = eigenvectorFor(a.data(), n, n, lambda, workspace.data(), run.x.data(), ip, iq);
  return run;
}

TEST(Eigenvector, DiagonalMatrix) {
  const auto run = eigenvector({1, 0, 0, 0, 2, 0, 0, 0, 3}, 2.0);
  EXPECT_EQ(run.status, KernelStatus::ok);
  expectNear(run.x, {0, 1, 0}, 0.0);
}

TEST(Eigenvector, RankBelowOrderMinusOneHasNoVector) {
  EXPECT_EQ(eigenvector({1, 0, 0, 1}, 1.0).status, KernelStatus::failed);
  EXPECT_EQ(eigenvector(std::vector<double>(9, 0.0), 0.0).status, KernelStatus::failed);
  EXPECT_EQ(eigenvector({5}, 5.0).status, KernelStatus::ok);
}

TEST(Eigenvector, ColumnsAreRestoredToTheMatrixOrder) {
  // Rows (2, 1, 0), (1, 2, 0), (0, 0, 7): lambda = 3 has the vector (1, 1, 0); lambda = 7 (0, 0, 1).
  const std::vector<double> a = {2, 1, 0, 1, 2, 0, 0, 0, 7};
  auto run = eigenvector(a, 3.0);
  ASSERT_EQ(run.status, KernelStatus::ok);
  EXPECT_NEAR(run.x[0], run.x[1], 1e-14);
  EXPECT_NEAR(run.x[2], 0.0, 1e-14);
  run = eigenvector(a, 7.0);
  ASSERT_EQ(run.status, KernelStatus::ok);
  EXPECT_NEAR(run.x[0], 0.0, 1e-14);
  EXPECT_NEAR(run.x[1], 0.0, 1e-14);
  EXPECT_NE(run.x[2], 0.0);
}

TEST(Eigenvector, RefinementRefinesAnApproximateEigenvalue) {
  // Rows (2, 1), (1, 2): eigenvalue 3 with the vector (1, 1), approached from 2.999.
  const auto run = eigenvector({2, 1, 1, 2}, 2.999);
  ASSERT_EQ(run.status, KernelStatus::ok);
  EXPECT_NEAR(run.x[1] / run.x[0], 1.0, 1e-9);
}

TEST(Eigenvector, RefinementWithoutAComponentAtTheLastPivotKeepsTheVector) {
  // Rows (0, 1), (1, 0) and lambda = 0, halfway between the eigenvalues -1 and 1: the first
  // right-hand side of the refinement has w(1) = 0.
  const auto run = eigenvector({0, 1, 1, 0}, 0.0);
  EXPECT_EQ(run.status, KernelStatus::ok);
  for (double v : run.x) EXPECT_TRUE(std::isfinite(v));
  expectNear(run.x, {0, 1}, 0.0);
}

}  // namespace
}  // namespace zv
