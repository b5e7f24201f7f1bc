/*
 * Tests the element editor by running key scripts on small matrices and comparing the values in
 * the store's pool, the status rows and the cursor afterwards. The matrices are filled with 1, 2,
 * 3 and so on, which makes a changed or misplaced element easy to spot in the expected lists.
 * Scripts that run out leave the editor open for inspection; those ending in alt-x let it return,
 * which is needed to see how it updates the directory record.
 */
#include "modules/element_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/residency.h"
#include "store/store_services.h"
#include "support/store_fixtures.h"
#include "support/test_bench.h"

namespace zv {
namespace {

constexpr uint8_t kReverse = 0x70;

// 1, 2, 3, ... column by column.
int16_t countingMatrix(test::TestBench& t, int16_t rows, int16_t cols) {
  // Element (i, j) is i + (j - 1) * rows; in a 4 x 3 matrix, (2,2) is 6.
  std::vector<double> v;
  for (int k = 1; k <= rows * cols; ++k) v.push_back(k);
  return test::addMatrix(t, "A", rows, cols, v);
}

// The reference is built anew for each call, as it carries a pointer to the values. The matrix
// must be in memory by then.
void callEditor(test::TestBench& t, int16_t slot) { elementEditor(t.wb, matrixRef(t.wb.store, slot)); }

// The editor on the key script, left where the script ends.
void edit(test::TestBench& t, int16_t slot, const std::string& script) {
  t.console.keys(script);
  EXPECT_THROW(callEditor(t, slot), KeysExhausted);
}

// Copies the elements straight from the pool, so the checks do not depend on how the screen
// formats them.
std::vector<double> values(test::TestBench& t, int16_t slot) {
  const DirectoryRecord& r = t.wb.store.directory.record(slot);
  const double* v = t.wb.store.pool.ptr(r.poolIndex);
  return std::vector<double>(v, v + r.size);
}

// Elements start at screen row 3 and column 6, with 12 columns for each matrix column, so a cursor
// at 18 is on column 2. Without a block, alt-c repeats the last value typed: 8 goes into (1,1),
// Right moves to (1,2), and the fourth value in the list becomes 8. Leaving the prompt with alt-x
// drops the 9. In the last case 4 is stored first and then multiplied by the factor 3, giving 12.
TEST(ElementEditor, TypedValues) {
  struct Case {
    const char* keys;
    std::vector<double> expected;  // the 3 x 2 matrix afterwards, column-major
    int cursorRow, cursorCol;
  } cases[] = {
      {"2<Enter>", {2, 2, 3, 4, 5, 6}, 3, 6},
      {"5<Right>", {5, 2, 3, 4, 5, 6}, 3, 18},
      {"5<Down>-7.5<Enter>", {5, -7.5, 3, 4, 5, 6}, 4, 6},
      {"<alt-c>", {0, 2, 3, 4, 5, 6}, 3, 6},  // nothing typed yet: the last value is 0.0
      {"8<Right><alt-c>", {8, 2, 3, 8, 5, 6}, 3, 18},
      {"9<alt-x>", {1, 2, 3, 4, 5, 6}, 3, 6},
      // A value ended by an editing key: stored, then the key is carried out.
      {"<alt-f>3<Enter>4<alt-m>", {12, 2, 3, 4, 5, 6}, 3, 6},
  };
  for (const Case& c : cases) {
    test::TestBench t;
    test::startProblem(t);
    const int16_t a = countingMatrix(t, 3, 2);
    edit(t, a, c.keys);
    EXPECT_EQ(values(t, a), c.expected) << c.keys;
    EXPECT_EQ(t.console.cursor().row, c.cursorRow) << c.keys;
    EXPECT_EQ(t.console.cursor().col, c.cursorCol) << c.keys;
    EXPECT_EQ(t.row(24), "") << c.keys;
  }
  test::TestBench t;
  test::startProblem(t);
  const int16_t a = countingMatrix(t, 3, 2);
  edit(t, a, "2<Enter>");
  EXPECT_EQ(t.row(3), "     1  2.0000E+00  4.0000E+00");
  EXPECT_EQ(t.row(23), "FACTOR =  1.0000E+00");
  EXPECT_EQ(t.attr(23, 0), kReverse);
}

TEST(ElementEditor, ValuePromptNamesTheElement) {
  test::TestBench t;
  test::startProblem(t);
  const int16_t a = countingMatrix(t, 5, 12);
  // The digit 7 opens the prompt by itself, and the script stops before the value is ended, so the
  // prompt is still on the screen.
  edit(t, a, "<alt-g>3<Enter>12<Enter>7");
  EXPECT_EQ(t.row(24), "A[3,12]= 7");
}

// Dividing by a factor of 0 leaves the element at 1. Leaving the factor prompt with alt-x keeps
// the old factor of 1, so the multiplication that follows changes nothing.
TEST(ElementEditor, FactorKeysOnOneElement) {
  struct Case {
    const char* keys;
    double expected;  // element (1, 1), which starts at 1
  } cases[] = {
      {"<alt-f>4<Enter><alt-a>", 5.0},  {"<alt-f>4<Enter><alt-s>", -3.0}, {"<alt-f>4<Enter><alt-m>", 4.0},
      {"<alt-f>4<Enter><alt-d>", 0.25}, {"<alt-f>0<Enter><alt-d>", 1.0},  {"<alt-f>4<alt-x><alt-m>", 1.0},
  };
  for (const Case& c : cases) {
    test::TestBench t;
    test::startProblem(t);
    const int16_t a = countingMatrix(t, 2, 2);
    edit(t, a, c.keys);
    EXPECT_EQ(values(t, a)[0], c.expected) << c.keys;
  }
}

TEST(ElementEditor, MarksInReverseOrderMakeTheBlock) {
  test::TestBench t;
  test::startProblem(t);
  const int16_t a = countingMatrix(t, 6, 5);
  edit(t, a, "<alt-g>5<Enter>4<Enter><alt-k>");
  EXPECT_EQ(t.row(24), "Enter Second Mark");
  EXPECT_EQ(t.attr(24, 0), kReverse);

  // The mark of the previous run must not survive into this call, or the first alt-k here would
  // already complete a block.
  edit(t, a, "<alt-g>5<Enter>4<Enter><alt-k><alt-g>2<Enter>1<Enter><alt-k>");
  EXPECT_EQ(t.row(24), "");
  // The corners are put in order for display. The text takes 16 cells and the 34 blanks fill the
  // row up to column 80.
  EXPECT_EQ(t.console.rowText(23).substr(30), std::string("BLOCK:(2,1)(5,4)") + std::string(34, ' '));
  EXPECT_EQ(t.attr(23, 30), kReverse);

  // The third alt-k removes the block, leaving the factor alone on the row.
  edit(t, a, "<alt-k><Down><alt-k><alt-k>");
  EXPECT_EQ(t.row(23), "FACTOR =  1.0000E+00");
}

TEST(ElementEditor, BlockMultiplyChangesExactlyTheBlock) {
  test::TestBench t;
  test::startProblem(t);
  const int16_t a = countingMatrix(t, 4, 3);
  // Block rows 2..4, columns 2..3, factor 2.
  edit(t, a, "<alt-f>2<Enter><Down><Right><alt-k><Down><Down><Right><alt-k><alt-m>");
  // Column 2 goes from 5, 6, 7, 8 to 5, 12, 14, 16 and column 3 from 9, 10, 11, 12 to 9, 20, 22,
  // 24; row 1 and column 1 lie outside the block.
  EXPECT_EQ(values(t, a), (std::vector<double>{1, 2, 3, 4, 5, 12, 14, 16, 9, 20, 22, 24}));
  EXPECT_EQ(t.row(4), "     2  2.0000E+00  1.2000E+01  2.0000E+01");
  EXPECT_EQ(t.console.cursor().row, 3);  // the page's top-left cell
  EXPECT_EQ(t.console.cursor().col, 6);
}

// In the overlapping case row 2 takes the 1 of row 1, row 3 takes the new row 2 and row 4 the new
// row 3, so column 1 ends as 1, 1, 1, 1, 5. A copy through a buffer would give 1, 1, 2, 3, 5 and
// fail.
TEST(ElementEditor, BlockCopy) {
  struct Case {
    const char* what;
    const char* keys;
    std::vector<double> expected;  // 5 x 2, column-major
    bool outOfRange;
  } cases[] = {
      // Rows 1..3 onto row 2: the copy reads rows it has already overwritten.
      {"overlapping", "<alt-k><Down><Down><Right><alt-k><C-Home><Down><alt-c>", {1, 1, 1, 1, 5, 6, 6, 6, 6, 10}, false},
      {"apart", "<alt-k><Down><alt-k><Down><Down><alt-c>", {1, 2, 3, 1, 2, 6, 7, 8, 9, 10}, false},
      // Three rows do not fit from row 4 of 5.
      {"out of range",
       "<alt-k><Down><Down><alt-k><C-Home><Down><Down><Down><alt-c>",
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
       true},
  };
  for (const Case& c : cases) {
    test::TestBench t;
    test::startProblem(t);
    const int16_t a = countingMatrix(t, 5, 2);
    const DirectoryRecord before = t.wb.store.directory.record(a);
    // The final alt-x makes the editor return, so the record is compared after any update made on
    // leaving.
    t.console.keys(std::string(c.keys) + "<alt-x>");
    callEditor(t, a);
    EXPECT_EQ(values(t, a), c.expected) << c.what;
    const auto& shown = t.console.screensAtSleeps();
    EXPECT_EQ(!shown.empty() && MemoryConsole::rowOf(shown.back(), 24).substr(0, 13) == "Out of Range ", c.outOfRange)
        << c.what;
    if (c.outOfRange) {
      EXPECT_EQ(t.wb.store.directory.record(a), before) << c.what;
    }
  }
}

TEST(ElementEditor, LeavingUpdatesTheRecordOnlyAfterAChange) {
  test::TestBench t;
  test::startProblem(t);
  const int16_t a = countingMatrix(t, 2, 2);
  // Saving and loading again puts the record in the OnFile state, from which a change can be told
  // by the move to FileOutdated.
  ASSERT_TRUE(saveAndReleaseAll(t.wb));
  ASSERT_EQ(bringIntoMemory(t.wb, a, false), LoadResult::Ok);
  const DirectoryRecord before = t.wb.store.directory.record(a);
  ASSERT_EQ(before.fileState, file_state::OnFile);

  // Moving around and setting a factor touch no element, so leaving must keep even the time stamp.
  t.console.keys("<Down><End><alt-f>7<Enter><alt-x>");
  callEditor(t, a);
  EXPECT_EQ(t.wb.store.directory.record(a), before);

  // A later clock makes a new stamp visible: January 2, 2027 at 3:04:05 is stored as 10227 and
  // 30405.
  t.console.setClock(ClockReading{2027, 1, 2, 3, 4, 5, 0});
  // The values 1, 2, 3, 4 become 0, 3, 3, 4, so (2,1) now equals (1,2).
  t.console.keys("0<Down>3<Enter><alt-x>");  // (1,1) := 0, (2,1) := 3: 3 nonzeros, symmetric
  callEditor(t, a);
  const DirectoryRecord& after = t.wb.store.directory.record(a);
  EXPECT_EQ(after.fileState, file_state::FileOutdated);
  EXPECT_EQ(after.usedTerms, 3);
  EXPECT_EQ(after.form, matrix_form::Symmetric);
  EXPECT_EQ(after.dateStamp, 10227);
  EXPECT_EQ(after.timeStamp, 30405);
  EXPECT_EQ(after.poolIndex, before.poolIndex);
}

}  // namespace
}  // namespace zv
