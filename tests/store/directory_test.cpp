/*
 * Checks the matrix directory: the bytes of a record, lookup by name, deletion, sorting and the
 * limit on new matrices. The store tests set up a problem on a TestBench, add matrices to
 * consecutive slots counted from 1, and look at slots, records and files afterwards. Deletion ties
 * slots and disk together: it closes the gap in the slots at once, while the kept matrix file goes
 * at the next keep.
 */
#include "store/matrix_directory.h"

#include <gtest/gtest.h>

#include "store/keep_journal.h"
#include "store/matrix_file.h"
#include "support/store_fixtures.h"

namespace zv {
namespace {

TEST(DirectoryRecord, EncodesAs32LittleEndianBytes) {
  DirectoryRecord r;
  r.rows = 3;
  r.cols = -2;
  // Four different bytes, stored as 04 03 02 01, so a wrong byte order cannot pass unnoticed.
  r.poolIndex = 0x01020304;
  r.pinned = 1;
  r.fileState = -1;
  r.dateStamp = 122226;
  r.timeStamp = 235959;
  r.size = 6;
  r.usedTerms = 5;
  r.form = 2;
  const auto b = r.encode();
  // Six 16-bit and five 32-bit values make 12 + 20 = 32 bytes; the last le16(0) fills the record
  // up.
  const std::string expected = test::le16(3) + test::le16(-2) + test::le32(0x01020304) + test::le16(1) +
                               test::le16(-1) + test::le32(122226) + test::le32(235959) + test::le32(6) +
                               test::le32(5) + test::le16(2) + test::le16(0);
  EXPECT_EQ(std::string(b.begin(), b.end()), expected);
  EXPECT_EQ(DirectoryRecord::decode(b), r);
}

TEST(MatrixDirectory, FindMatchesAllEightCharacters) {
  test::TestBench t;
  test::startProblem(t);
  // A1 takes slot 1 ahead of A, so matching by prefix would wrongly find slot 1.
  test::addMatrix(t, "A1", 1, 1, {1});
  test::addMatrix(t, "A", 1, 1, {1});
  int16_t slot = 0;
  EXPECT_TRUE(findMatrix(t.wb, makeName("A"), slot));
  EXPECT_EQ(slot, 2);
  EXPECT_FALSE(findMatrix(t.wb, makeName("A2"), slot));
  // The variable held 2 until this call: a failed search resets it to 0.
  EXPECT_EQ(slot, 0);
  EXPECT_FALSE(findMatrix(t.wb, makeName("M$101"), slot));  // scratch slots are not searched
  EXPECT_EQ(nameView(t.wb.store.directory.slot(101).name), "M$101   ");
  EXPECT_EQ(nameView(t.wb.store.directory.slot(125).name), "M$125   ");
}

// The working file written since the last keep goes at once; the file of the last keep is the
// problem on disk until the next keep.
TEST(MatrixDirectory, DeleteMovesLaterSlotsDownAndRemovesTheFile) {
  test::TestBench t;
  test::startProblem(t);
  for (const char* n : {"A", "B", "C"}) test::addMatrix(t, n, 1, 1, {1});
  ASSERT_TRUE(keepProblemFiles(t.wb));
  // This refers to slot 2, not to B as such; after the deletion below the slot holds C.
  MatrixSlot& b = t.wb.store.directory.slot(2);
  t.wb.store.pool.at(b.record.poolIndex) = 2;
  b.record.fileState = file_state::FileOutdated;
  ASSERT_TRUE(writeMatrixFile(t.wb, b.name, b.record, t.wb.store.pool.ptr(b.record.poolIndex), 1, 1));
  ASSERT_TRUE(t.dir.exists(".B.ABC.work"));
  ASSERT_TRUE(deleteMatrix(t.wb, 2));
  EXPECT_FALSE(t.dir.exists(".B.ABC.work"));
  EXPECT_TRUE(t.dir.exists("B.ABC"));
  ASSERT_TRUE(keepProblemFiles(t.wb));
  EXPECT_FALSE(t.dir.exists("B.ABC"));
  EXPECT_TRUE(t.dir.exists("A.ABC"));
  EXPECT_EQ(t.wb.store.state.matrixCount, 2);
  EXPECT_EQ(shortName(t.wb.store.directory.slot(2).name), "C");
  EXPECT_EQ(t.wb.store.directory.slot(3).record, DirectoryRecord{});
  ASSERT_TRUE(deleteMatrix(t.wb, 2));  // the last one: nothing moves
  EXPECT_EQ(t.wb.store.state.matrixCount, 1);
  EXPECT_EQ(shortName(t.wb.store.directory.slot(1).name), "A");
  EXPECT_EQ(t.wb.store.directory.slot(2).record, DirectoryRecord{});
}

TEST(MatrixDirectory, SortNamesInByteOrderWithTheFirstOfEqualNamesFirst) {
  // Positions count from 1. For X, A, X, A the order 1 2 3 4 becomes 2 1 3 4, then 2 4 3 1; the
  // last two are equal and stay.
  struct Case {
    std::vector<const char*> names;
    std::vector<int16_t> order;
  } cases[] = {
      {{"B", "A", "AB"}, {2, 3, 1}},
      {{"A", "B", "C"}, {1, 2, 3}},
      {{"X", "A", "X", "A"}, {2, 4, 3, 1}},  // selection sort swaps: equal names need not stay in order
      {{"A", "A", "A"}, {1, 2, 3}},
      {{"Z"}, {1}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    std::vector<MatrixName> names;
    for (const char* n : c.names) names.push_back(makeName(n));
    std::vector<int16_t> order(names.size());
    sortNames(names, order);
    EXPECT_EQ(order, c.order);
  }
}

TEST(MatrixDirectory, CreationStopsAtOneHundredMatrices) {
  test::TestBench t;
  test::startProblem(t);
  for (int k = 0; k < 100; ++k) test::addMatrix(t, "M" + std::to_string(k), 1, 1, {1});
  int16_t slot = 0;
  // M0 to M99 have used up the 100 places; the refusal leaves the count alone.
  EXPECT_EQ(prepareNewMatrix(t.wb, makeName("X"), 1, 1, slot), CreateResult::LimitExceeded);
  EXPECT_EQ(t.wb.store.state.matrixCount, 100);
  const DirectoryRecord& r = t.wb.store.directory.record(100);
  EXPECT_EQ(r.fileState, file_state::MemoryOnly);
  EXPECT_EQ(r.dateStamp, 122226);
  EXPECT_EQ(r.timeStamp, 103000);
  EXPECT_EQ(r.usedTerms, 1);
  EXPECT_EQ(r.form, matrix_form::Symmetric);
}

}  // namespace
}  // namespace zv
