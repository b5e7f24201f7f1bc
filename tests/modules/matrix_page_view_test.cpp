/*
 * Tests the paged matrix view by sending movement keys and reading back from the screen which part
 * of the matrix is displayed. Helpers turn the printed row and column numbers and the cursor
 * position into element coordinates, so the movement cases are stated in terms of the matrix and
 * do not rely on the view's internal state. A page holds 20 rows and 6 columns. Further tests
 * cover scrolling, the go-to prompts, the row and column sums, and a matrix without data.
 */
#include "modules/matrix_page_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/store_fixtures.h"
#include "support/test_bench.h"

namespace zv {
namespace {

// A matrix A whose element (i, j) is i + j / 100, so every row shows which element it holds.
int16_t indexedMatrix(test::TestBench& t, int16_t rows, int16_t cols) {
  // The column loop is the outer one because matrices are stored column by column. Element (2,3)
  // is 2.03.
  std::vector<double> v;
  for (int j = 1; j <= cols; ++j)
    for (int i = 1; i <= rows; ++i) v.push_back(i + j / 100.0);
  return test::addMatrix(t, "A", rows, cols, v);
}

// Views the matrix in `slot` on the key script, leaving the screen as the user sees it.
void view(test::TestBench& t, int16_t slot, const std::string& script) {
  // The view is still waiting for a key when the exception ends it, so the page and any prompt or
  // sum on row 24 stay readable.
  t.console.keys(script);
  EXPECT_THROW(matrixPageView(t.wb, matrixRef(t.wb.store, slot)), KeysExhausted);
}

// What the screen shows: the first row and column of the page and the element under the cursor.
struct Where {
  int firstRow, firstColumn, row, column;
  bool operator==(const Where&) const = default;
};

// Lets a failed comparison print the page and cursor in readable form.
std::ostream& operator<<(std::ostream& os, const Where& w) {
  return os << "page (" << w.firstRow << "," << w.firstColumn << ") cursor (" << w.row << "," << w.column << ")";
}

// The number sits right-aligned in the first six cells; stoi skips the blanks before it and throws
// if the row has no number.
int rowNumberAt(const test::TestBench& t, int screenRow) {
  return std::stoi(t.console.rowText(screenRow).substr(0, 6));
}
// Slots count from 1 across the page. Slot 1 covers screen columns 3 to 14 and slot 2 columns 15
// to 26.
int columnNumberAt(const test::TestBench& t, int slot) {
  return std::stoi(t.console.rowText(2).substr(static_cast<size_t>(3 + 12 * (slot - 1)), 12));
}

Where where(const test::TestBench& t) {
  const CursorPosition c = t.console.cursor();
  // The cursor stands at column 6, 18, 30 and so on, so column 30 gives (30 - 6) / 12 + 1 = slot
  // 3.
  return Where{rowNumberAt(t, 3), columnNumberAt(t, 1), rowNumberAt(t, c.row), columnNumberAt(t, (c.col - 6) / 12 + 1)};
}

TEST(MatrixPageView, SmallMatrixLayoutAndKeysThatCannotMove) {
  test::TestBench t;
  test::startProblem(t);
  const int16_t a = indexedMatrix(t, 5, 3);
  view(t, a, "<C-End>");
  EXPECT_EQ(t.row(0), "MATRIX : A         [    5,    3]    100.00   12/22/26  10:30:00");
  EXPECT_EQ(t.row(1), "");
  EXPECT_EQ(t.row(2), "              1           2           3");
  EXPECT_EQ(t.row(3), "     1  1.0100E+00  1.0200E+00  1.0300E+00");
  EXPECT_EQ(t.row(7), "     5  5.0100E+00  5.0200E+00  5.0300E+00");
  for (int r = 8; r <= 24; ++r) EXPECT_EQ(t.row(r), "") << r;
  EXPECT_EQ(t.console.cursor().row, 7);
  EXPECT_EQ(t.console.cursor().col, 30);

  // A copy of the whole page with its attributes. The second bench must match it after keys that
  // have nowhere to go, since the matrix fits on one page and the cursor is already on its last
  // element.
  const TextPage before = t.console.visible();
  test::TestBench u;
  test::startProblem(u);
  view(u, indexedMatrix(u, 5, 3), "<C-End><Down><PgDn><C-Right><Right><PgUp><C-Left>");
  EXPECT_EQ(u.console.visible(), before);
  EXPECT_EQ(u.console.cursor().row, 7);
  EXPECT_EQ(u.console.cursor().col, 30);
}

// For 45 x 10 the last full page starts at row 45 - 20 + 1 = 26 and column 10 - 6 + 1 = 5. Two
// PgDn move the cursor to row 41, while the window stops at 26. Stepping past an edge scrolls by
// one: from column 6, Right shows columns 2 to 7 with the cursor on 7.
TEST(MatrixPageView, MovementOverALargeMatrix) {
  struct Case {
    const char* keys;
    Where expected;
  } cases[] = {
      {"", {1, 1, 1, 1}},
      {"<PgDn>", {21, 1, 21, 1}},
      // The window is pulled back so the last page is full.
      {"<PgDn><PgDn>", {26, 1, 41, 1}},
      {"<PgDn><PgDn><PgDn>", {26, 1, 41, 1}},
      {"<C-End><Down><Down><Down><Down><Down>", {6, 1, 25, 6}},
      {"<C-End><Down><Down><Down><Down><Down><PgUp>", {1, 1, 1, 1}},
      {"<C-End><Down><C-Home><Up>", {1, 1, 1, 1}},
      {"<C-End><Down><C-Home><Up><Up>", {1, 1, 1, 1}},
      {"<C-End>", {1, 1, 20, 6}},
      {"<C-End><Right>", {1, 2, 20, 7}},
      {"<Right><Right><Right><Right><Right><Right><Right>", {1, 3, 1, 8}},
      {"<Right><Right><Right><Right><Right><Right><Right><Left><Left><Left><Left><Left><Left>", {1, 2, 1, 2}},
      {"<C-Right>", {1, 5, 1, 7}},
      {"<C-Right><C-Right>", {1, 5, 1, 7}},
      {"<C-Right><C-Left>", {1, 1, 1, 1}},
      {"<End>", {26, 5, 45, 10}},
      {"<End><Home>", {1, 1, 1, 1}},
      {"<Down><Right><Home>", {1, 1, 1, 1}},
      {"<End><C-Home>", {26, 5, 26, 5}},
      {"<Enter>x<F3><Ins>", {1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    test::TestBench t;
    test::startProblem(t);
    view(t, indexedMatrix(t, 45, 10), c.keys);
    EXPECT_EQ(where(t), c.expected) << c.keys;
    // The rows and columns shown are consecutive, however the page got there.
    for (int r = 3; r <= 22; ++r) EXPECT_EQ(rowNumberAt(t, r), c.expected.firstRow + r - 3) << c.keys << " row " << r;
    for (int s = 1; s <= 6; ++s) EXPECT_EQ(columnNumberAt(t, s), c.expected.firstColumn + s - 1) << c.keys;
  }
}

// In the second script two Downs past the bottom show rows 3 to 22; the cursor then goes to the
// top row, and Up brings row 2 back in.
TEST(MatrixPageView, ScrollingDrawsTheRowThatComesIn) {
  // Down past the bottom row, and Up past the top row after two such scrolls: rows 2..21 either way.
  for (const char* keys : {"<C-End><Down>", "<C-End><Down><Down><C-Home><Up>"}) {
    test::TestBench t;
    test::startProblem(t);
    view(t, indexedMatrix(t, 45, 10), keys);
    EXPECT_EQ(t.row(3), "     2  2.0100E+00  2.0200E+00  2.0300E+00  2.0400E+00  2.0500E+00  2.0600E+00") << keys;
    EXPECT_EQ(t.row(22), "    21  2.1010E+01  2.1020E+01  2.1030E+01  2.1040E+01  2.1050E+01  2.1060E+01") << keys;
    // The row below the page must stay blank, or the scroll has moved more than the page itself.
    EXPECT_EQ(t.row(23), "") << keys;
  }
}

TEST(MatrixPageView, GoToClampsTheElement) {
  test::TestBench t;
  test::startProblem(t);
  const int16_t a = indexedMatrix(t, 10, 10);
  // Row 0 becomes 1 and column 9999 becomes 10, which puts the window at its last position, column
  // 5.
  view(t, a, "<alt-g>0<Enter>9999<Enter>");
  EXPECT_EQ(where(t), (Where{1, 5, 1, 10}));
  EXPECT_EQ(t.row(24), "");

  test::TestBench u;
  test::startProblem(u);
  view(u, indexedMatrix(u, 10, 10), "<alt-g>7<Enter>3");
  EXPECT_EQ(u.row(24), "Enter COLUMN: 3");

  // Leaving either prompt keeps the page.
  test::TestBench w;
  test::startProblem(w);
  // The row 7 already entered is dropped when the column prompt is left, so the cursor stays on
  // row 2.
  view(w, indexedMatrix(w, 10, 10), "<Down><alt-g>7<Enter><alt-x>");
  EXPECT_EQ(where(w), (Where{1, 1, 2, 1}));
  EXPECT_EQ(w.row(24), "");
}

TEST(MatrixPageView, SumsOfTheCursorsRowAndColumn) {
  test::TestBench t;
  test::startProblem(t);
  const int16_t a = indexedMatrix(t, 5, 3);
  view(t, a, "<F2>");
  // 1.01 + 2.01 + 3.01 + 4.01 + 5.01 = 15.05; the row sum below is 2.01 + 2.02 + 2.03 = 6.06.
  EXPECT_EQ(t.row(24), "The Summation of Column     1 is   1.505000E+01");
  EXPECT_EQ(t.attr(24, 0), 0x07);
  view(t, a, "<Down><F1>");
  EXPECT_EQ(t.row(24), "The Summation of Row     2 is   6.060000E+00");
}

TEST(MatrixPageView, MatrixWithoutValues) {
  test::TestBench t;
  test::startProblem(t);
  DirectoryRecord empty;
  // No keys are queued, so the view has to return on its own after showing the message for three
  // seconds.
  matrixPageView(t.wb, MatrixRef{.name = makeName("E"), .values = nullptr, .rows = 0, .cols = 0, .record = &empty});
  ASSERT_FALSE(t.console.screensAtSleeps().empty());
  const TextPage& shown = t.console.screensAtSleeps().back();
  EXPECT_EQ(MemoryConsole::rowOf(shown, 12).substr(25, 24), "NO MATRIX DATA AVAILABLE");
  EXPECT_EQ(shown[12][25].attr, 0x70);
  EXPECT_EQ(t.console.elapsedHundredths(), 300);
}

}  // namespace
}  // namespace zv
