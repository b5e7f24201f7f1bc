/*
 * Checks how ReadMatrix places values by one-based row and column, sums repeated entries, ignores
 * positions outside the matrix and records its used terms.
 */
#include "exchange/read_matrix.h"

#include <gtest/gtest.h>

#include "exchange_fixtures.h"

namespace zv {
namespace {

TEST(ReadMatrix, ValuesGoToTheirPlaceInThePoolAndRepeatedEntriesSum) {
  test::TestBench t;
  test::startMarkedProblem(t);
  {
    ReadMatrix m(t.wb);
    ASSERT_EQ(m.create(makeName("R"), 2, 3), ReaderError::None);
    m.set(2, 1, 5);
    m.add(2, 1, 1);
    m.add(1, 3, 2);
    m.add(1, 3, 0.5);
    // Outside the matrix: nothing is written.
    m.set(3, 1, 9);
    m.set(1, 0, 9);
    m.add(1, 4, 9);
    m.finish();
  }
  // Values run column by column: (2,1) is 5 + 1 = 6 at index 1, and (1,3) is 2 + 0.5 = 2.5 at
  // index (3 - 1) * 2 = 4.
  EXPECT_EQ(test::matrixValues(t, "R"), (std::vector<double>{0, 6, 0, 0, 2.5, 0}));
  EXPECT_EQ(test::matrixRecord(t, "R")->usedTerms, 2);
  EXPECT_TRUE(test::poolUntouchedOutside(t, 1));
}

}  // namespace
}  // namespace zv
