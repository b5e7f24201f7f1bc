/*
 * Checks LU factorisation, solution, determinant and inverse against answers that can be worked
 * out by hand. A test fills a Factored, calls factor() to overwrite the matrix with its factors
 * and get the condition estimate, then hands factors and pivots to luSolve or
 * luDeterminantInverse. Those two need factor() to have run first, and the inverse replaces the
 * factors, so they cannot be used again after it. The last argument of luDeterminantInverse is 10
 * where a determinant is read and 1 where an inverse is.
 */
#include "numeric/lu_factorisation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "numeric/numeric_conventions.h"

namespace zv {
namespace {

// A matrix with the workspace the methods give it: the 16-bit pivot rows in n/4 + 1 reals,
// the estimator's vector after them.
struct Factored {
  // Members initialise in declaration order, so n is taken from values before the move empties it,
  // and pivots and z point into a workspace that already exists. Nine values give n = 3 and a
  // workspace of 1 + 3 reals.
  explicit Factored(std::vector<double> values)
      : n(static_cast<int32_t>(std::lround(std::sqrt(values.size())))),
        a(std::move(values)),
        workspace(PivotIndex::realsFor(n) + n),
        pivots(workspace.data(), n),
        z(workspace.data() + PivotIndex::realsFor(n)) {}

  double factor() { return factorWithCondition(a.data(), n, n, pivots, z); }
  double at(int i, int j) const { return a[(j - 1) * n + (i - 1)]; }

  int32_t n;
  std::vector<double> a;
  std::vector<double> workspace;
  PivotIndex pivots;
  double* z;
};

TEST(LuFactorisation, SingularityThresholdIsTheWidenedSingleConstant) {
  EXPECT_EQ(kSingularityThreshold, 9.999999960041972E-13);
  EXPECT_TRUE(conditionTooSmall(9.99999996E-13));
  // The comparison is strict: a condition equal to the threshold still passes.
  EXPECT_FALSE(conditionTooSmall(kSingularityThreshold));
  // NaN counts as too small, which a plain less-than test would miss.
  EXPECT_TRUE(conditionTooSmall(NAN));
}

TEST(LuFactorisation, OrderOne) {
  Factored five({5.0});
  EXPECT_EQ(five.factor(), 1.0);
  EXPECT_EQ(five.pivots(1), 1);
  double det[2];
  double work[1];
  luDeterminantInverse(five.a.data(), 1, 1, five.pivots, det, work, 10);
  EXPECT_EQ(det[0], 5.0);
  EXPECT_EQ(det[1], 0.0);

  Factored four({4.0});
  four.factor();
  luDeterminantInverse(four.a.data(), 1, 1, four.pivots, det, work, 1);
  EXPECT_EQ(four.a[0], 0.25);

  Factored zero({0.0});
  EXPECT_TRUE(conditionTooSmall(zero.factor()));
}

TEST(LuFactorisation, Determinants) {
  struct Case {
    std::vector<double> a;  // column-major
    // The determinant is d1 times 10 to the power d2: 2 * 50 = 100 gives 1.0 and 2.0.
    double d1, d2;
  };
  const Case cases[] = {
      {{2.0, 0.0, 0.0, 50.0}, 1.0, 2.0},
      {{0.0, 1.0, 1.0, 0.0}, -1.0, 0.0},               // one interchange
      {{1.0, 3.0, 2.0, 4.0}, -2.0, 0.0},               // rows (1, 2), (3, 4)
      {{0.01, 0.0, 0.0, 0.02}, 2.0, -4.0},             // mantissa brought up into [1, 10)
      {{1.7e308, 0.0, 0.0, 1.7e308}, 2.89, 616.0},      // beyond the range of reals
      {{-1.0e200, 0.0, 0.0, 1.0e200}, -1.0, 400.0},
  };
  for (const auto& c : cases) {
    Factored f(c.a);
    EXPECT_FALSE(conditionTooSmall(f.factor()));
    double det[2];
    std::vector<double> work(f.n);
    luDeterminantInverse(f.a.data(), f.n, f.n, f.pivots, det, work.data(), 10);
    EXPECT_NEAR(det[0], c.d1, 1e-12) << c.a[0];
    EXPECT_EQ(det[1], c.d2) << c.a[0];
  }
}

TEST(LuFactorisation, DeterminantOfNonFiniteValuesEnds) {
  for (double bad : {NAN, INFINITY}) {
    // Dividing infinity by ten leaves infinity, so scaling the mantissa into [1, 10) has to end
    // some other way or this call would hang.
    Factored f({bad, 0.0, 0.0, 2.0});
    f.factor();
    double det[2];
    double work[2];
    luDeterminantInverse(f.a.data(), 2, 2, f.pivots, det, work, 10);
    EXPECT_FALSE(std::isfinite(det[0]));
  }
}

TEST(LuFactorisation, EqualMagnitudesKeepTheSmallerRow) {
  Factored f({3.0, -3.0, 1.0, 1.0, 2.0, 0.0, 0.0, 1.0, 4.0});
  f.factor();
  EXPECT_EQ(f.pivots(1), 1);
  EXPECT_DOUBLE_EQ(f.at(2, 1), 1.0);  // the negated multiplier -(-3 / 3)
  EXPECT_EQ(f.pivots(3), 3);
}

TEST(LuFactorisation, NearlySingularMatrixFallsBelowTheThreshold) {
  // Elimination leaves about 1E-15 as the last pivot: not zero, so the estimate is positive, yet
  // far below the threshold.
  Factored f({1.0, 1.0, 1.0, 1.0 + 1.0E-15});
  const double rcond = f.factor();
  EXPECT_GT(rcond, 0.0);
  EXPECT_TRUE(conditionTooSmall(rcond));

  Factored zero({0.0, 0.0, 0.0, 0.0});
  EXPECT_EQ(zero.factor(), 0.0);
}

TEST(LuFactorisation, SolvesEachColumnAgainstTheSameFactors) {
  // A = ((2, 1, 0), (1, 3, 1), (0, 1, 4)); X = columns (1, 2, 3), (1, 0, -1), (0, 0, 1).
  Factored f({2.0, 1.0, 0.0, 1.0, 3.0, 1.0, 0.0, 1.0, 4.0});
  ASSERT_FALSE(conditionTooSmall(f.factor()));
  std::vector<double> b = {4.0, 10.0, 14.0, 2.0, 0.0, -4.0, 0.0, 1.0, 4.0};
  for (int c = 0; c < 3; ++c) luSolve(f.a.data(), 3, 3, f.pivots, b.data() + 3 * c);
  const double x[] = {1.0, 2.0, 3.0, 1.0, 0.0, -1.0, 0.0, 0.0, 1.0};
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(b[i], x[i], 1e-14) << i;
}

TEST(LuFactorisation, InverseWithInterchanges) {
  // Rows (0, 2, 0), (1, 0, 0), (0, 0, 4): the first step exchanges rows 1 and 2.
  Factored f({0.0, 1.0, 0.0, 2.0, 0.0, 0.0, 0.0, 0.0, 4.0});
  ASSERT_FALSE(conditionTooSmall(f.factor()));
  double work[3];
  luDeterminantInverse(f.a.data(), 3, 3, f.pivots, nullptr, work, 1);
  // The pivots 1, 2 and 4 are powers of two, so their reciprocals are exact and the whole matrix
  // can be compared with ==.
  const std::vector<double> inverse = {0.0, 0.5, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 0.25};
  EXPECT_EQ(f.a, inverse);
}

}  // namespace
}  // namespace zv
