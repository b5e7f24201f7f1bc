/*
 * Checks the edge cases of the basic vector operations: lengths of zero or less, a zero factor,
 * and ties in the search for the largest magnitude. Positions count from 1, which leaves 0 free to
 * mean an empty vector.
 */
#include "numeric/vector_kernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace zv {
namespace {

TEST(VectorKernels, EmptyVectorsExitEarly) {
  double x[2] = {1.0, 2.0};
  double y[2] = {3.0, 4.0};
  for (int32_t n : {0, -1}) {
    addScaled(n, 2.0, x, y);
    // The factor 0 would wipe x if the length were ignored.
    scaleVector(n, 0.0, x);
    swapVectors(n, x, y);
    EXPECT_EQ(dotProduct(n, x, y), 0.0);
    EXPECT_EQ(sumAbs(n, x), 0.0);
    EXPECT_EQ(indexOfMaxAbs(n, x), 0);
  }
  EXPECT_EQ(x[0], 1.0);
  EXPECT_EQ(y[1], 4.0);
}

TEST(VectorKernels, ZeroFactorLeavesTargetUntouchedEvenByInfinities) {
  const double x[2] = {INFINITY, NAN};
  double y[2] = {1.0, 2.0};
  // Multiplying would not do: 0 times infinity is NaN and would spoil y.
  addScaled(2, 0.0, x, y);
  EXPECT_EQ(y[0], 1.0);
  EXPECT_EQ(y[1], 2.0);
}

TEST(VectorKernels, IndexOfMaxAbsKeepsTheFirstOfEqualMagnitudes) {
  struct Case {
    std::vector<double> x;
    int32_t expected;
  };
  const Case cases[] = {
      {{7.0}, 1}, {{3.0, -3.0, 1.0}, 1}, {{1.0, -3.0, 3.0}, 2}, {{0.0, 0.0, 0.0}, 1}, {{-1.0, 2.0, -5.0, 5.0}, 3},
  };
  for (const auto& c : cases) EXPECT_EQ(indexOfMaxAbs(static_cast<int32_t>(c.x.size()), c.x.data()), c.expected);
}

}  // namespace
}  // namespace zv
