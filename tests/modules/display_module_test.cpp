/*
 * Drives the display module with scripted keys on an in-memory console and checks the text,
 * attributes, cursor and store it leaves behind. A test builds a bench, starts a problem, adds
 * matrices and then queues keys before the module is called. The module keeps reading keys until
 * the script is used up, so the exception thrown at that point is the usual end of a run and
 * freezes the screen for the checks. Messages that have gone by then are looked up in the screens
 * recorded at each sleep.
 */
#include "modules/display_module.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "store/residency.h"
#include "store/store_services.h"
#include "support/store_fixtures.h"
#include "support/test_bench.h"

namespace zv {
namespace {

constexpr uint8_t kNormal = 0x07;
constexpr uint8_t kReverse = 0x70;

// Two digits keep alphabetical order equal to numerical order, so N02 sorts before N10.
std::string numbered(int k) {
  char text[8];
  std::snprintf(text, sizeof text, "N%02d", k);
  return text;
}

// n matrices N01..Nn, made in descending order so that the grid has to sort them.
void numberedMatrices(test::TestBench& t, int n) {
  // The value equals the number in the name, so a view showing 2.0 must be showing N02. Descending
  // creation also fixes the slots: with n = 2, N02 gets slot 1 and N01 slot 2.
  for (int k = n; k >= 1; --k) test::addMatrix(t, numbered(k), 1, 1, {static_cast<double>(k)});
}

// Passes only if the module is still asking for keys when the script ends; a module that returned
// early would fail here. It can be called again on the same bench, which enters the module anew
// over the same store.
void runUntilKeysRunOut(test::TestBench& t, const std::string& script) {
  t.console.keys(script);
  EXPECT_THROW(displayModule(t.wb), KeysExhausted);
}

TEST(DisplayModule, ScreenWithItemsAndGrid) {
  test::TestBench t;
  test::startProblem(t);
  numberedMatrices(t, 3);
  runUntilKeysRunOut(t, "");
  EXPECT_EQ(t.console.rowText(0).substr(0, 46), "Display Module           alt-m to change menus");
  const struct {
    int row;
    int col;
    const char* text;
  } texts[] = {{0, 71, "MENU"},  {1, 72, "Display"}, {2, 72, "Status"}, {3, 72, "Erase"}, {5, 71, "PRINT"},
               {6, 72, "Row"},   {7, 72, "Column"},  {8, 72, "Full"},   {10, 71, "PLOT"}, {11, 72, "Bar"},
               {12, 72, "Mag."}, {13, 72, "Pop."},   {2, 1, "N01"},     {3, 1, "N02"},    {4, 1, "N03"}};
  for (const auto& x : texts)
    EXPECT_EQ(t.console.rowText(x.row).substr(static_cast<size_t>(x.col), std::string(x.text).size()), x.text);
  // Item and name are highlighted at the same time; it is the cursor on the name, not the
  // attribute, that tells the grid is the active part.
  EXPECT_EQ(t.attr(1, 72), kReverse);
  EXPECT_EQ(t.attr(2, 72), kNormal);
  EXPECT_EQ(t.attr(2, 1), kReverse);
  EXPECT_EQ(t.attr(3, 1), kNormal);
  EXPECT_EQ(t.console.cursor().row, 2);
  EXPECT_EQ(t.console.cursor().col, 1);
}

// The grid has 21 rows per column, screen rows 2 to 22, with columns starting at 1 and 12. Up from
// N01 therefore wraps to N21 on row 22 when there are 21 names. With 22 names, fourteen Downs
// reach N15 on row 16, and Right lands on N22 in row 2, because the second column has no name that
// far down.
TEST(DisplayModule, GridMovement) {
  struct Case {
    int names;
    const char* keys;
    int row, col;  // cursor: the selected name
    const char* selected;
  } cases[] = {
      {21, "", 2, 1, "N01"},
      {21, "<Up>", 22, 1, "N21"},
      {21, "<Up><Down>", 2, 1, "N01"},
      {21, "<Right>", 2, 1, "N01"},  // column 2 is empty
      {22, "<Down><Down><Down><Down><Down><Down><Down><Down><Down><Down><Down><Down><Down><Down><Right>", 2, 12, "N22"},
      {22, "<Right><Down><Up><Left>", 2, 1, "N01"},
      {22, "<Enter><Enter><Right><Right>", 2, 12, "N22"},
      {3, "<Left><PgDn><F1>", 2, 1, "N01"},
  };
  for (const Case& c : cases) {
    test::TestBench t;
    test::startProblem(t);
    numberedMatrices(t, c.names);
    runUntilKeysRunOut(t, c.keys);
    EXPECT_EQ(t.console.cursor().row, c.row) << c.keys;
    EXPECT_EQ(t.console.cursor().col, c.col) << c.keys;
    EXPECT_EQ(t.console.rowText(c.row).substr(static_cast<size_t>(c.col), 3), c.selected) << c.keys;
    EXPECT_EQ(t.attr(c.row, c.col), kReverse) << c.keys;
    // Only the selected name is highlighted.
    int highlighted = 0;
    // Looks at the first cell of each of the 42 name positions; a true comparison adds one.
    for (int r = 2; r <= 22; ++r)
      for (int col : {1, 12}) highlighted += t.attr(r, col) == kReverse;
    EXPECT_EQ(highlighted, 1) << c.keys;
  }
  // 22 names: the second column holds the last one.
  test::TestBench t;
  test::startProblem(t);
  numberedMatrices(t, 22);
  runUntilKeysRunOut(t, "");
  EXPECT_EQ(t.console.rowText(22).substr(1, 3), "N21");
  EXPECT_EQ(t.console.rowText(2).substr(12, 3), "N22");
  EXPECT_EQ(t.console.rowText(3).substr(12, 3), "   ");
}

TEST(DisplayModule, ItemMenuMovement) {
  test::TestBench t;
  test::startProblem(t);
  numberedMatrices(t, 2);
  runUntilKeysRunOut(t, "<alt-m><Up>");
  EXPECT_EQ(t.attr(13, 72), kReverse);  // Pop.
  EXPECT_EQ(t.attr(1, 72), kNormal);
  EXPECT_EQ(t.attr(2, 1), kReverse);  // the selected name stays highlighted
  EXPECT_EQ(t.console.cursor().row, 13);
  EXPECT_EQ(t.console.cursor().col, 73);

  // Row is three steps below Display once the PRINT heading is passed over, which the two Downs
  // and Enter account for. The second alt-m hands the cursor back to the grid while the item stays
  // highlighted.
  runUntilKeysRunOut(t, "<alt-m><Down><Down><Enter><Left><alt-m>");
  EXPECT_EQ(t.attr(6, 72), kReverse);  // Row
  EXPECT_EQ(t.console.cursor().row, 2);
  EXPECT_EQ(t.console.cursor().col, 1);
}

TEST(DisplayModule, AnyOtherCharacterRunsTheHighlightedItem) {
  test::TestBench t;
  test::startProblem(t);
  numberedMatrices(t, 3);
  // No item starts with x, so the key runs the highlighted Display on the selected N02, whose
  // single element is 2.
  runUntilKeysRunOut(t, "<Down>x");
  EXPECT_EQ(t.row(0).substr(0, 14), "MATRIX : N02  ");
  EXPECT_EQ(t.row(3), "     1  2.0000E+00");
  // Back from the view, the module's screen shows the same selection.
  runUntilKeysRunOut(t, "<Down>x<alt-x>");
  // The new call started from N01 again: had it kept N02 from the run before, the same Down would
  // have reached N03 on row 4.
  EXPECT_EQ(t.console.rowText(0).substr(0, 14), "Display Module");
  EXPECT_EQ(t.attr(3, 1), kReverse);
  EXPECT_EQ(t.attr(2, 1), kNormal);
}

TEST(DisplayModule, EraseSelectsTheNameBefore) {
  struct Case {
    const char* keys;
    const char* erased;
    const char* selected;  // at screen row
    int row;
  } cases[] = {
      {"E", "N01", "N02", 2},  // the first: the new first name
      {"<Down><Down>E", "N03", "N02", 3},
      {"<Down>E", "N02", "N01", 2},
  };
  for (const Case& c : cases) {
    test::TestBench t;
    test::startProblem(t);
    numberedMatrices(t, 3);
    ASSERT_TRUE(saveAndReleaseAll(t.wb));
    // Written out since the last keep, the matrix is in its working file alone.
    const std::string file = "." + std::string(c.erased) + ".ABC.work";
    ASSERT_TRUE(t.dir.exists(file));
    runUntilKeysRunOut(t, c.keys);
    EXPECT_FALSE(t.dir.exists(file)) << c.keys;
    EXPECT_EQ(t.wb.store.state.matrixCount, 2) << c.keys;
    EXPECT_EQ(t.console.rowText(c.row).substr(1, 3), c.selected) << c.keys;
    EXPECT_EQ(t.attr(c.row, 1), kReverse) << c.keys;
    // The menu has no text on row 4, so the whole row is blank once the third name is gone.
    EXPECT_EQ(t.row(4), "") << c.keys;
  }
}

TEST(DisplayModule, NoMatricesLeft) {
  for (const char* keys : {"", "E"}) {
    test::TestBench t;
    test::startProblem(t);
    if (*keys != '\0') numberedMatrices(t, 1);
    t.console.keys(keys);
    // No helper here: asking for one more key would throw and fail the test. The empty script
    // covers a problem without matrices, and E covers erasing the last one.
    displayModule(t.wb);  // returns by itself
    const TextPage& shown = t.console.screensAtSleeps().back();
    EXPECT_EQ(MemoryConsole::rowOf(shown, 24).substr(0, 22), "NO MATRICES EXIST !!! ") << keys;
    EXPECT_EQ(shown[24][0].attr, kReverse) << keys;
    // Five seconds of the console's simulated clock, which also shows that nothing else paused.
    EXPECT_EQ(t.console.elapsedHundredths(), 500) << keys;
    EXPECT_EQ(t.wb.store.state.matrixCount, 0) << keys;
  }
}

TEST(DisplayModule, ItemsLoadTheMatrixFirst) {
  test::TestBench t;
  test::startProblem(t);
  numberedMatrices(t, 2);
  ASSERT_TRUE(saveAndReleaseAll(t.wb));
  // A pool index of 0 marks a matrix that is not in memory; blocks in the pool start at 1.
  ASSERT_EQ(t.wb.store.directory.record(1).poolIndex, 0);
  // D runs Display whatever item is highlighted, here on N02. Just that matrix may be loaded, so
  // the record of N01 must keep index 0.
  runUntilKeysRunOut(t, "<Down>D");
  EXPECT_EQ(t.row(3), "     1  2.0000E+00");
  EXPECT_NE(t.wb.store.directory.record(1).poolIndex, 0);  // N02, made first
  EXPECT_EQ(t.wb.store.directory.record(2).poolIndex, 0);

  // A file that went missing: the store's message, and the module goes on reading keys.
  test::TestBench u;
  test::startProblem(u);
  numberedMatrices(u, 2);
  ASSERT_TRUE(saveAndReleaseAll(u.wb));
  std::filesystem::remove(u.dir.path() / ".N01.ABC.work");
  runUntilKeysRunOut(u, "D");
  // The message is read from the recorded screen because the module has drawn its own screen over
  // it by the time the keys run out.
  const TextPage& shown = u.console.screensAtSleeps().back();
  EXPECT_EQ(MemoryConsole::rowOf(shown, 24).substr(0, 39), "Matrix N01      does not exist on the d");
  EXPECT_EQ(u.console.rowText(0).substr(0, 14), "Display Module");
  EXPECT_EQ(u.attr(2, 1), kReverse);
}

}  // namespace
}  // namespace zv
