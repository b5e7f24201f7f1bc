/*
 * Checks that a table is split into row and column blocks with the expected counts and ends, and
 * that computing levels for an array agrees with computing them one value at a time. The partition
 * cases are a table run through a single loop, with the table size printed on failure. The level
 * test has no expected numbers of its own: the scalar function is the reference, so it proves
 * agreement only.
 */
#include "numeric/statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace zv {
namespace {

// The end of block k is stored at index k, counted from 1, so entry 0 is skipped and n blocks take
// entries 1 to n.
std::vector<int16_t> ends(const std::array<int16_t, BlockPartition::kMaxBlocks + 1>& e, int16_t n) {
  return std::vector<int16_t>(e.begin() + 1, e.begin() + 1 + n);
}

// The expected end of block k is k * side / blocks rounded down: 25 rows in 20 blocks give 1.25,
// 2.5, 3.75, 5, hence 1, 2, 3, 5.
TEST(BlockPartition, BlocksAndTheirEnds) {
  struct Case {
    int16_t rows, cols, blockRows, blockCols;
    std::vector<int16_t> rowEnds, colEnds;
  } cases[] = {
      {3, 4, 3, 4, {1, 2, 3}, {1, 2, 3, 4}},
      {100,
       40,
       20,
       8,
       {5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70, 75, 80, 85, 90, 95, 100},
       {5, 10, 15, 20, 25, 30, 35, 40}},
      {25, 25, 20, 20, {1, 2, 3, 5, 6, 7, 8, 10, 11, 12, 13, 15, 16, 17, 18, 20, 21, 22, 23, 25}, {1,  2,  3,  5,  6,
                                                                                                   7,  8,  10, 11, 12,
                                                                                                   13, 15, 16, 17, 18,
                                                                                                   20, 21, 22, 23, 25}},
      // A thin side still gets one block; its end is the whole side.
      {30, 1, 20, 1, {1, 3, 4, 6, 7, 9, 10, 12, 13, 15, 16, 18, 19, 21, 22, 24, 25, 27, 28, 30}, {1}},
      {2, 50, 1, 20, {2}, {2, 5, 7, 10, 12, 15, 17, 20, 22, 25, 27, 30, 32, 35, 37, 40, 42, 45, 47, 50}},
  };
  for (const Case& c : cases) {
    const BlockPartition p = blockPartition(c.rows, c.cols);
    // The counts are asserted first because they set how many ends are copied out and compared
    // below.
    ASSERT_EQ(p.blockRows, c.blockRows) << c.rows << "x" << c.cols;
    ASSERT_EQ(p.blockCols, c.blockCols) << c.rows << "x" << c.cols;
    EXPECT_EQ(ends(p.rowEnd, p.blockRows), c.rowEnds) << c.rows << "x" << c.cols;
    EXPECT_EQ(ends(p.colEnd, p.blockCols), c.colEnds) << c.rows << "x" << c.cols;
  }
  EXPECT_EQ(blockPartition(0, 5).blockRows, 0);
}

// The levels of many values at once are magnitudeLevel's, value by value, on every edge of it.
TEST(Statistics, LevelsOfManyValuesAreTheLevelsOfEach) {
  const double inf = std::numeric_limits<double>::infinity();
  // With the first step, 10.0 - 10.0 / 11.0 lies one step below the top value 10.0; the others sit
  // at, above or far from it, or are not finite.
  const std::vector<double> values = {10.0, 0.0, -1.0, 9.0, 10.0 - 10.0 / 11.0, -inf, inf, std::nan(""), 1e300, -0.0};
  for (const double step : {10.0 / 11.0, 0.0, 1e-300, inf}) {
    std::vector<int32_t> levels(values.size());
    magnitudeLevels(10.0, step, values.data(), values.size(), levels.data());
    for (size_t k = 0; k < values.size(); ++k)
      EXPECT_EQ(levels[k], magnitudeLevel(10.0, values[k], step)) << values[k] << " at step " << step;
  }
}

}  // namespace
}  // namespace zv
