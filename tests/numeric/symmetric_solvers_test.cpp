/*
 * Checks three solvers for small linear systems against known solutions: a symmetric elimination
 * with diagonal pivoting, a Cholesky factorization with its substitution, and a Gauss-Seidel
 * iteration. Matrices are flat vectors stored by columns, so a literal lists column 1 first. The
 * helpers derive the order from the vector's length, fill the output with -99 before the call and
 * return status and results together, which lets a test tell a written result from an untouched
 * one. Cholesky is called directly because it works in place.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "numeric/cholesky.h"
#include "numeric/gauss_seidel.h"
#include "numeric/symmetric_solver.h"

namespace zv {
namespace {

// The vector must hold a full square matrix. Rounding, not truncating, the root keeps a result
// just below a whole number from losing one: 9 elements give order 3.
int32_t orderOf(const std::vector<double>& a) { return static_cast<int32_t>(std::lround(std::sqrt(a.size()))); }

// One call of the solver's report callback. Both variable numbers count from 1 and refer to the
// order before any interchange.
struct WeakPivot {
  double ratio;
  int32_t pivotVariable;
  int32_t variable;
};

struct SymmetricRun {
  KernelStatus status;
  std::vector<double> x;
  std::vector<WeakPivot> reports;
};

// GAUSYM as the method runs it: X in new storage, unset values marked so that an untouched X
// shows.
SymmetricRun gausym(std::vector<double> a, std::vector<double> b) {
  const int32_t n = orderOf(a);
  // The number of right-hand columns follows from the length of b: order 1 with b = {2, 6} gives m
  // = 2.
  const int32_t m = static_cast<int32_t>(b.size()) / n;
  SymmetricRun run{KernelStatus::ok, std::vector<double>(b.size(), -99.0), {}};
  // The callback holds a reference to run, so reports gather in the order the elimination makes
  // them.
  SymmetricSolver solver([&run](double ratio, int32_t pivotVariable, int32_t variable) {
    run.reports.push_back({ratio, pivotVariable, variable});
  });
  run.status = solver.symmetricSolveDriver(a.data(), n, n, b.data(), n, m, run.x.data(), n);
  return run;
}

void expectNear(const std::vector<double>& actual, const std::vector<double>& expected, double tolerance) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << "element " << i + 1;
}

TEST(PackedPosition, LowerTriangleByColumns) {
  // Positions count from 1. For order 4 the packed columns have lengths 4, 3, 2, 1, so (4, 3)
  // comes after 4 + 3 elements as the second of its column: 9.
  EXPECT_EQ(packedPosition(1, 1, 4), 1);
  EXPECT_EQ(packedPosition(4, 1, 4), 4);
  EXPECT_EQ(packedPosition(2, 2, 4), 5);
  EXPECT_EQ(packedPosition(4, 3, 4), 9);
  EXPECT_EQ(packedPosition(4, 4, 4), 10);
}

TEST(Gausym, ClosedFormsForOrdersOneAndTwo) {
  // The determinant is 4 * 3 - 1 * 1 = 11, so x = ((3 * 1 - 1 * 2) / 11, (4 * 2 - 1 * 1) / 11).
  auto run = gausym({4, 1, 1, 3}, {1, 2});
  EXPECT_EQ(run.status, KernelStatus::ok);
  expectNear(run.x, {1.0 / 11, 7.0 / 11}, 1e-15);

  run = gausym({4}, {2, 6});  // two right-hand columns
  EXPECT_EQ(run.status, KernelStatus::ok);
  expectNear(run.x, {0.5, 1.5}, 0.0);
}

TEST(Gausym, ClosedFormsRefuseAZeroPivotOrDeterminant) {
  // The second matrix has nonzero elements but determinant 1 * 4 - 2 * 2 = 0. The refusal has to
  // come before anything is stored in X.
  for (const auto& a : {std::vector<double>{0}, std::vector<double>{1, 2, 2, 4}, std::vector<double>{0, 0, 0, 0}}) {
    const auto run = gausym(a, std::vector<double>(orderOf(a), 1.0));
    EXPECT_EQ(run.status, KernelStatus::failed);
    for (double v : run.x) EXPECT_EQ(v, -99.0);
  }
}

TEST(Gausym, DiagonalMatrixPivotsOnTheLargestValueWithoutReports) {
  const auto run = gausym({1, 0, 0, 0, 5, 0, 0, 0, 3}, {2, 10, 9});
  EXPECT_EQ(run.status, KernelStatus::ok);
  EXPECT_TRUE(run.reports.empty());
  expectNear(run.x, {2, 2, 3}, 1e-15);
}

TEST(Gausym, WeakPivotIsReportedWithInitialVariableNumbersAndFails) {
  // Variable 2 has the largest diagonal value and is the first pivot. It leaves 1 - 2 * 2 /
  // 4.000001, about 2.5E-7, of variable 1's diagonal value 1: small enough to fail, not just to be
  // reported.
  const auto run = gausym({1, 2, 0, 2, 4.000001, 0, 0, 0, 1}, {1, 1, 1});
  EXPECT_EQ(run.status, KernelStatus::failed);
  ASSERT_EQ(run.reports.size(), 1u);
  EXPECT_NEAR(run.reports[0].ratio, 1.0 - 4.0 / 4.000001, 1e-12);
  EXPECT_EQ(run.reports[0].pivotVariable, 2);
  EXPECT_EQ(run.reports[0].variable, 1);
  for (double v : run.x) EXPECT_EQ(v, -99.0);
}

TEST(Gausym, RatioBetweenTheTwoThresholdsIsReportedAtEveryLaterStep) {
  // After pivoting on 4.0002 the reduced value of the first variable is 1 - 4 / 4.0002 = 5.0E-5;
  // it stays that small while variable 3 is eliminated and is reported again.
  const auto run = gausym({1, 2, 0, 2, 4.0002, 0, 0, 0, 1}, {1, 1, 1});
  EXPECT_EQ(run.status, KernelStatus::ok);
  ASSERT_EQ(run.reports.size(), 2u);
  EXPECT_NEAR(run.reports[0].ratio, 5.0e-5, 1e-8);
  EXPECT_EQ(run.reports[0].pivotVariable, 2);
  EXPECT_EQ(run.reports[1].pivotVariable, 3);
  EXPECT_EQ(run.reports[1].variable, 1);
  // The leading block has determinant 4.0002 - 4 = 0.0002, so x1 = 2.0002 / 0.0002 = 10001 and x2
  // = -1 / 0.0002 = -5000. So small a determinant magnifies rounding, hence the wider tolerance.
  expectNear(run.x, {10001, -5000, 1}, 1e-6);
}

TEST(Gausym, ZeroLastPivotFails) {
  // Pivoting on the largest value takes 2, then 1, and leaves the zero for the last step, where no
  // other pivot remains.
  const auto run = gausym({1, 0, 0, 0, 2, 0, 0, 0, 0}, {1, 1, 1});
  EXPECT_EQ(run.status, KernelStatus::failed);
}

TEST(Gausym, IndexTableInTheMatrixAreaAndInTheSolver) {
  // Orders 4 (the solver's own table) and 6 (the table after the packed triangle and the saved
  // diagonal): the tridiagonal matrix (-1, 4, -1) with interchanges from its varied diagonal.
  for (int32_t n : {4, 6}) {
    std::vector<double> a(n * n, 0.0);
    std::vector<double> x(n);
    for (int32_t i = 0; i < n; ++i) {
      // The diagonal runs 4, 5, 6, 4, ..., so the largest value is not in first place and the
      // index table has to undo real interchanges.
      a[i * n + i] = 4.0 + i % 3;
      if (i > 0) a[i * n + i - 1] = a[(i - 1) * n + i] = -1.0;
      x[i] = i + 1.0;
    }
    std::vector<double> b(n, 0.0);
    // b is formed as a times the chosen x, so the solver must return x itself.
    for (int32_t j = 0; j < n; ++j)
      for (int32_t i = 0; i < n; ++i) b[i] += a[j * n + i] * x[j];
    const auto run = gausym(a, b);
    EXPECT_EQ(run.status, KernelStatus::ok);
    expectNear(run.x, x, 1e-13);
  }
}

TEST(Cholesky, FactorAndSolve) {
  std::vector<double> a = {4, 2, 2, 3};
  ASSERT_EQ(choleskyFactor(a.data(), 2, 2), KernelStatus::ok);
  // The factor replaces the upper triangle: 2 = sqrt(4), then 2 / 2 = 1 at a[2] (row 1, column 2),
  // then sqrt(3 - 1 * 1).
  EXPECT_EQ(a[0], 2.0);
  EXPECT_EQ(a[2], 1.0);
  EXPECT_DOUBLE_EQ(a[3], std::sqrt(2.0));
  EXPECT_EQ(a[1], 2.0);  // the lower triangle is not touched
  std::vector<double> b = {6, 5, 8, 7};  // two columns: x = (1, 1) and (1.25, 1.5)
  choleskySubstitute(b.data(), 2, 2, a.data(), 2, 2);
  expectNear(b, {1, 1, 1.25, 1.5}, 1e-15);
}

TEST(Cholesky, PivotNotStrictlyPositiveFails) {
  // The pivots that must fail are 0 at once, 2 - 2 * 2 style negatives (here 1 - 4 = -3), an exact
  // 1 - 1 = 0, and NaN, which a test for "less than or equal to zero" would let through.
  for (std::vector<double> a : {std::vector<double>{0, 1, 1, 2}, std::vector<double>{1, 2, 2, 1},
                                std::vector<double>{1, 1, 1, 1}, std::vector<double>{NAN, 0, 0, 1}}) {
    EXPECT_EQ(choleskyFactor(a.data(), 2, 2), KernelStatus::failed);
  }
}

struct SeidelRun {
  GaussSeidelOutcome outcome;
  std::vector<double> x;
  std::vector<double> w;
};

SeidelRun seidel(const std::vector<double>& a, const std::vector<double>& b) {
  const int32_t n = orderOf(a);
  // Both x and w start at -99, so the zeros expected after a refusal must have been written by the
  // call.
  SeidelRun run{GaussSeidelOutcome::converged, std::vector<double>(n, -99.0), std::vector<double>(n, -99.0)};
  run.outcome = gaussSeidel(n, a.data(), n, b.data(), run.x.data(), run.w.data(), 0.001);
  return run;
}

TEST(GaussSeidel, ConvergesWithinTheTolerance) {
  const std::vector<double> a = {4, 1, 1, 3};
  const auto run = seidel(a, {1, 2});
  EXPECT_EQ(run.outcome, GaussSeidelOutcome::converged);
  const double r1 = 1 - (4 * run.x[0] + run.x[1]);
  const double r2 = 2 - (run.x[0] + 3 * run.x[1]);
  // The stopping rule bounds the sum of the absolute residuals by the tolerance times the
  // Euclidean length of b, here sqrt(1 + 4).
  EXPECT_LT(std::abs(r1) + std::abs(r2), 0.001 * std::sqrt(5.0));
  expectNear(run.x, {1.0 / 11, 7.0 / 11}, 0.001);
}

TEST(GaussSeidel, MatrixDominantNeitherByRowsNorByColumnsGivesZeros) {
  // Rows (1, 2), (3, 1); and rows (2, 3), (1, 2), where only row 1 and column 2 fail.
  for (const auto& a : {std::vector<double>{1, 3, 2, 1}, std::vector<double>{2, 1, 3, 2}}) {
    const auto run = seidel(a, {1, 2});
    EXPECT_EQ(run.outcome, GaussSeidelOutcome::notDominant);
    expectNear(run.x, {0, 0}, 0.0);
    expectNear(run.w, {0, 0}, 0.0);
  }
}

TEST(GaussSeidel, DominanceByColumnsIsEnough) {
  // Rows (3, 3.5), (1, 4): row 1 fails, every column passes.
  const auto run = seidel({3, 1, 3.5, 4}, {6.5, 5});
  EXPECT_EQ(run.outcome, GaussSeidelOutcome::converged);
  expectNear(run.x, {1, 1}, 0.01);
}

TEST(GaussSeidel, ZeroRightHandSideEnds) {
  // A limit scaled by the length of b is zero here, so a residual of exactly zero has to count as
  // converged.
  const auto run = seidel({4, 1, 1, 3}, {0, 0});
  EXPECT_EQ(run.outcome, GaussSeidelOutcome::converged);
  expectNear(run.x, {0, 0}, 0.0);
}

TEST(GaussSeidel, BarelyDominantMatrixStopsAtTheSweepLimit) {
  // A sweep shrinks the error only by the factor c * c, about 1 - 2E-12, so the tolerance is out
  // of reach for any practical number of sweeps. The values must still be finite at the stop.
  const double c = -(1.0 - 1.0e-12);
  const auto run = seidel({1, c, c, 1}, {1, 0});
  EXPECT_EQ(run.outcome, GaussSeidelOutcome::sweepLimit);
  for (double v : run.x) EXPECT_TRUE(std::isfinite(v));
}

}  // namespace
}  // namespace zv
