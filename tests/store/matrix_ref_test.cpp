/*
 * Checks the column-major view, the reference that gathers a slot's name, size, record and values,
 * and the pinning of matrices in memory. The reference is taken anew after the store has released
 * the matrix and again after it has been loaded, since its values come and go with the pool.
 */
#include "store/matrix_ref.h"

#include <gtest/gtest.h>

#include <vector>

#include "store/column_major.h"
#include "store/residency.h"
#include "support/store_fixtures.h"

namespace zv {
namespace {

TEST(ColumnMajor, ElementIJIsAtJMinusOneTimesRowsPlusIMinusOne) {
  std::vector<double> v{11, 21, 12, 22, 13, 23};  // 2 x 3
  const ColumnMajor a(v.data(), 2, 3);
  EXPECT_EQ(a(1, 1), 11);
  EXPECT_EQ(a(2, 1), 21);
  // (1, 3) is at (3 - 1) * 2 + (1 - 1) = 4, where v holds 13.
  EXPECT_EQ(a(1, 3), 13);
  EXPECT_EQ(a(2, 3), 23);
  EXPECT_EQ(a.column(2), v.data() + 2);
  EXPECT_EQ(a.size(), 6);
  // The view is const but its elements are not: (2, 2) writes through to v[3].
  a(2, 2) = -1;
  EXPECT_EQ(v[3], -1);
}

TEST(MatrixRef, TheSlotsMatrixWithItsValuesWhenInMemory) {
  test::TestBench t;
  test::startProblem(t);
  const int16_t slot = test::addMatrix(t, "A", 2, 2, {1, 2, 3, 4});
  const MatrixRef a = matrixRef(t.wb.store, slot);
  EXPECT_EQ(a.slot, slot);
  EXPECT_EQ(a.name, makeName("A"));
  EXPECT_EQ(a.rows, 2);
  EXPECT_EQ(a.cols, 2);
  EXPECT_EQ(a.record, &t.wb.store.directory.record(slot));
  ASSERT_TRUE(a.inMemory());
  EXPECT_EQ(a.element(1, 2), 3);
  EXPECT_EQ(a.view()(2, 2), 4);

  ASSERT_TRUE(saveAndReleaseAll(t.wb));
  EXPECT_FALSE(matrixRef(t.wb.store, slot).inMemory());
  // The last argument asks for the matrix to be pinned, as isPinned confirms below.
  ASSERT_EQ(bringIntoMemory(t.wb, slot, true), LoadResult::Ok);
  const MatrixRef back = matrixRef(t.wb.store, slot);
  ASSERT_TRUE(back.inMemory());
  EXPECT_EQ(back.element(2, 1), 2);
  EXPECT_TRUE(isPinned(t.wb.store, slot));
}

TEST(Residency, PinsAreSetAndClearedOneByOneOrAllTogether) {
  test::TestBench t;
  test::startProblem(t);
  const int16_t a = test::addMatrix(t, "A", 1, 1, {1});
  const int16_t b = test::addMatrix(t, "B", 1, 1, {2});
  EXPECT_FALSE(isPinned(t.wb.store, a));
  pinMatrix(t.wb.store, a);
  pinMatrix(t.wb.store, b);
  // unpinAll must reach the scratch slots as well as the named matrices.
  pinMatrix(t.wb.store, kFirstScratchSlot);
  EXPECT_TRUE(isPinned(t.wb.store, a));
  unpinMatrix(t.wb.store, a);
  EXPECT_FALSE(isPinned(t.wb.store, a));
  EXPECT_TRUE(isPinned(t.wb.store, b));
  unpinAll(t.wb.store);
  EXPECT_FALSE(isPinned(t.wb.store, b));
  EXPECT_FALSE(isPinned(t.wb.store, kFirstScratchSlot));
}

}  // namespace
}  // namespace zv
