/*
 * Runs the matrix generation menu on key scripts and checks the generated values, the menu screen
 * and what is left in the store after a refusal. A script gives the row count, the column count,
 * then a letter that jumps to a pattern's line, parameter values, and a space that generates.
 * Parameters live in the workbench rather than in the call, so several tests look at what one use
 * of the menu leaves for the next. Successful runs are compared element by element in column
 * order.
 */
#include "modules/generation_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "numeric/generation.h"
#include "store/matrix_directory.h"
#include "support/store_fixtures.h"
#include "support/test_bench.h"

namespace zv {
namespace {

constexpr uint8_t kReverse = 0x70;

// The slot and the values mean something only when the outcome is Normal; after an abort the
// values stay empty.
struct Generated {
  GenerationOutcome outcome;
  int16_t slot;
  std::vector<double> values;  // column-major
};

// Runs the generation menu for a new matrix G on the key script.
Generated generate(test::TestBench& t, const std::string& script) {
  // The script has to bring the menu to an end: if it runs out first, the exception is not caught
  // here and the calling test fails.
  t.console.keys(script);
  int16_t slot = 0;
  const GenerationOutcome outcome = generateMatrix(t.wb, makeName("G"), slot);
  Generated g{outcome, slot, {}};
  if (outcome == GenerationOutcome::Normal) {
    const DirectoryRecord& r = t.wb.store.directory.record(slot);
    const double* v = t.wb.store.pool.ptr(r.poolIndex);
    g.values.assign(v, v + r.size);
  }
  return g;
}

// Enter after a parameter ends the typed value, and the space generates. Linear with 10 and 1
// gives 10 * 2 + 1 * 1 = 21 at (2,1). Todd's has P on the diagonal with R taken off at both ends,
// so P = 4 and R = 1 give 3, 4, 4, 3; in a 1 x 1 matrix R comes off once, 3 - 0.5 = 2.5, and Q
// plays no part.
TEST(Generation, PatternsFillExactValues) {
  const double third = 1.0 / 3.0;
  struct Case {
    const char* what;
    const char* script;
    int16_t rows, cols;
    std::vector<double> expected;  // column-major
  } cases[] = {
      {"Hilbert 3 x 3", "3<Enter>3<Enter>H ", 3, 3, {1.0, 0.5, third, 0.5, third, 0.25, third, 0.25, 0.2}},
      {"Pascal 4 x 4", "4<Enter>4<Enter>P ", 4, 4, {1, 1, 1, 1, 1, 2, 3, 4, 1, 3, 6, 10, 1, 4, 10, 20}},
      {"Pascal 1 x 5 with p = 2", "1<Enter>5<Enter>P2<Enter> ", 1, 5, {2, 2, 2, 2, 2}},
      {"Todd's 4 x 4 with P = 4", "4<Enter>4<Enter>T4<Enter> ", 4, 4, {3, 2, 1, 0, 2, 4, 2, 1, 1, 2, 4, 2, 0, 1, 2, 3}},
      {"Todd's 1 x 1 is P - R", "1<Enter>1<Enter>T3<Right>9<Right>0.5<Enter> ", 1, 1, {2.5}},
      {"Linear 2 x 2: 10 I + 1 J + 0", "2<Enter>2<Enter>L10<Right>1<Enter> ", 2, 2, {11, 21, 12, 22}},
      {"Diagonal 2 x 2", "2<Enter>2<Enter>D-3<Enter> ", 2, 2, {-3, 0, 0, -3}},
      {"Up from the first line wraps to Todd's", "1<Enter>1<Enter><Up> ", 1, 1, {0.0}},
  };
  for (const Case& c : cases) {
    test::TestBench t;
    test::startProblem(t);
    const Generated g = generate(t, c.script);
    ASSERT_EQ(g.outcome, GenerationOutcome::Normal) << c.what;
    // Compared without a tolerance, so the thirds must match the rounded quotient 1.0 / 3.0 to the
    // last bit.
    EXPECT_EQ(g.values, c.expected) << c.what;
    const DirectoryRecord& r = t.wb.store.directory.record(g.slot);
    EXPECT_EQ(r.rows, c.rows) << c.what;
    EXPECT_EQ(r.cols, c.cols) << c.what;
    EXPECT_EQ(r.fileState, file_state::MemoryOnly) << c.what;
    EXPECT_EQ(t.wb.store.state.matrixCount, 1) << c.what;
  }
}

TEST(Generation, RandomDependsOnlyOnTheSeedAndAdvancesIt) {
  double seed = 0.0;
  const double first = nextRandom(seed);
  // frac(3.141592654^5) - 0.5 = 306.0196849850707922... - 306.5, to the rounding of the five
  // multiplications.
  EXPECT_NEAR(first, -0.4803150149292922, 1e-12);
  // Pins the result with its rounding: it lies about 1.5e-13 from the exact value, within the
  // tolerance above, and a different order of the multiplications could shift it.
  EXPECT_DOUBLE_EQ(first, -0.48031501492914686);
  // The number returned becomes the next seed, so a sequence is fixed by its first seed.
  EXPECT_EQ(seed, first);

  test::TestBench t;
  test::startProblem(t);
  // Scale 1 (the default) and seed 0 typed over the clock's seed.
  const Generated a = generate(t, "2<Enter>3<Enter>R<Right>0<Enter> ");
  ASSERT_EQ(a.outcome, GenerationOutcome::Normal);
  EXPECT_DOUBLE_EQ(a.values[0], first);
  // The last element drawn is kept as the seed for the next use. With scale 1 the element and the
  // seed are the same number.
  EXPECT_EQ(t.wb.generation.at(generation_parameter::Seed), a.values.back());
  for (double v : a.values) {
    EXPECT_GE(v, -0.5);
    EXPECT_LT(v, 0.5);
  }
  // The same seed again (scale 2) gives the same sequence, doubled.
  const Generated again = [&] {
    // The seed 0 has to be typed again because the first run moved it on. The helper is not used,
    // as it always names its matrix G.
    t.console.keys("2<Enter>3<Enter>R2<Right>0<Enter> ");
    int16_t slot = 0;
    EXPECT_EQ(generateMatrix(t.wb, makeName("G2"), slot), GenerationOutcome::Normal);
    const DirectoryRecord& r = t.wb.store.directory.record(slot);
    const double* v = t.wb.store.pool.ptr(r.poolIndex);
    return Generated{GenerationOutcome::Normal, slot, std::vector<double>(v, v + r.size)};
  }();
  ASSERT_EQ(again.values.size(), a.values.size());
  // Doubling is exact in binary floating point, so equality can be demanded.
  for (size_t k = 0; k < a.values.size(); ++k) EXPECT_EQ(again.values[k], 2.0 * a.values[k]);
}

TEST(Generation, MenuShowsTheValuesInsideTheLabels) {
  test::TestBench t;
  test::startProblem(t);
  // 10:20:30: the seed weighs the seconds by 3600, the minutes by 60 and adds the hour.
  t.console.setClock(ClockReading{2026, 12, 22, 10, 20, 30, 0});
  t.console.keys("2<Enter>2<Enter>L7<Down>");
  int16_t slot = 0;
  EXPECT_THROW(generateMatrix(t.wb, makeName("MAT"), slot), KeysExhausted);
  EXPECT_EQ(t.row(0), "Generation EDIT Menu");
  EXPECT_EQ(t.row(2), "     Matrix: MAT");
  EXPECT_EQ(t.row(3), "     Enter number of ROWS: 2");
  EXPECT_EQ(t.row(4), "     Enter number of COLUMNS: 2");
  EXPECT_EQ(t.row(6), "     Diagonal  1.00000E+00");
  EXPECT_EQ(t.row(7), "     Random    1.00000E+00  *   2.48629E-01");  // 109210 / 439248
  EXPECT_EQ(t.row(8), "     Linear    7.00000E+00 I +  0.00000E+00 J +  0.00000E+00");
  EXPECT_EQ(t.row(9), "     Hilbert  A(I,J) =  1.00000E+00/(I+J-1.0)");
  EXPECT_EQ(t.row(10), "     Pascal    1.00000E+00");
  EXPECT_EQ(t.row(11), "     Todd's   P= 1.00000E+00  Q= 1.00000E+00  R= 1.00000E+00");
  // First and last cells of the two parameter fields, each 12 wide: 14 to 25 and 31 to 42. The
  // star at 28 lies between them and stays normal.
  for (int col : {14, 25, 31, 42}) EXPECT_EQ(t.attr(7, col), kReverse) << col;
  EXPECT_EQ(t.attr(7, 28), 0x07);
  // The typed value ended with Down: the cursor went on to the Hilbert numerator.
  EXPECT_EQ(t.console.cursor().row, 9);
  // Column 23 is the first cell of the field, the place of the sign, not the first digit.
  EXPECT_EQ(t.console.cursor().col, 23);

  // The values typed stay for the next use of the menu.
  t.console.keys("1<Enter>1<Enter>");
  EXPECT_THROW(generateMatrix(t.wb, makeName("MAT"), slot), KeysExhausted);
  EXPECT_EQ(t.row(8), "     Linear    7.00000E+00 I +  0.00000E+00 J +  0.00000E+00");
}

// A row count of 0 is not refused at once; the column count is still asked for before the menu
// gives up.
TEST(Generation, RefusalsAbortAndLeaveNoMatrix) {
  struct Case {
    const char* what;
    const char* script;
    int existing;         // 1 x 1 matrices made first
    const char* message;  // on row 24, or "" for none
  } cases[] = {
      {"a zero size is a silent abort", "0<Enter>5<Enter>", 0, ""},
      {"alt-x at the row count", "<alt-x>", 0, ""},
      {"alt-x in the parameters", "2<Enter>2<Enter><alt-x>", 0, ""},
      {"more than the pool holds", "100<Enter>100<Enter>", 0, "Insufficient Memory Available"},
      {"the hundred and first matrix", "1<Enter>1<Enter>", 100, "Maximum Matrix Limit Exceeded"},
  };
  for (const Case& c : cases) {
    test::TestBench t;
    test::startProblem(t);
    for (int k = 0; k < c.existing; ++k) test::addMatrix(t, "X" + std::to_string(k), 1, 1, {1.0});
    // Taken after the existing matrices are made, so that a later difference can come only from
    // the refused generation.
    const int32_t highWater = t.wb.store.state.highWater;
    const size_t sleepsBefore = t.console.screensAtSleeps().size();
    const int64_t elapsedBefore = t.console.elapsedHundredths();
    const Generated g = generate(t, c.script);
    EXPECT_EQ(g.outcome, GenerationOutcome::Aborted) << c.what;
    EXPECT_EQ(t.wb.store.state.matrixCount, c.existing) << c.what;
    EXPECT_EQ(t.wb.store.state.highWater, highWater) << c.what;
    // With 100 matrices the directory is full and there is no next slot to look at.
    if (c.existing < 100) {
      EXPECT_EQ(t.wb.store.directory.slot(c.existing + 1).name, makeName("")) << c.what;
    }
    const auto& screens = t.console.screensAtSleeps();
    if (*c.message == '\0') {
      // A silent abort shows no message, and so adds no sleep.
      EXPECT_EQ(screens.size(), sleepsBefore) << c.what;
    } else {
      ASSERT_EQ(screens.size(), sleepsBefore + 1) << c.what;
      EXPECT_EQ(MemoryConsole::rowOf(screens.back(), 24).substr(0, std::string(c.message).size()), c.message) << c.what;
      EXPECT_EQ(t.console.elapsedHundredths() - elapsedBefore, 500) << c.what;
    }
  }
}

TEST(Generation, NonSquareDiagonalRestartsFromTheSizes) {
  test::TestBench t;
  test::startProblem(t);
  // Diagonal is refused for 2 x 3, and the menu asks for the sizes again within the same call; the
  // second answer is 3 x 3 with Todd's.
  const Generated g = generate(t, "2<Enter>3<Enter>D5<Enter> 3<Enter>3<Enter>T ");
  const auto& screens = t.console.screensAtSleeps();
  ASSERT_FALSE(screens.empty());
  EXPECT_EQ(MemoryConsole::rowOf(screens.back(), 24).substr(0, 22), "Matrix Must be Square ");
  EXPECT_EQ(screens.back()[24][0].attr, kReverse);
  // Todd's with the defaults, on the same slot and the same pool block.
  ASSERT_EQ(g.outcome, GenerationOutcome::Normal);
  EXPECT_EQ(g.slot, 1);
  EXPECT_EQ(g.values, (std::vector<double>{0, 2, 1, 2, 1, 2, 1, 2, 0}));
  // The 6 elements of the first attempt must have been given back. Otherwise the 9 new ones would
  // start at 7 and the high water mark would be 15.
  EXPECT_EQ(t.wb.store.directory.record(1).poolIndex, 1);
  EXPECT_EQ(t.wb.store.state.highWater, 9);
  // The diagonal value typed before the restart is kept.
  EXPECT_EQ(t.wb.generation.at(generation_parameter::Diagonal), 5.0);
  EXPECT_EQ(t.row(6), "     Diagonal  5.00000E+00");
}

TEST(Generation, SpaceGeneratesThePatternOfTheCursorsLine) {
  struct Case {
    const char* script;
    std::vector<double> expected;
  } cases[] = {
      // On the seed field: Random, from the seed typed there.
      {"1<Enter>1<Enter>T<Down>R<Right>0<Enter> ", {-0.48031501492914686}},
      // On Todd's R: Todd's.
      {"1<Enter>1<Enter>T<Right><Right>0.25<Enter> ", {0.75}},
      // Left stops at the line's first parameter, Right at its last.
      {"1<Enter>1<Enter>L<Left><Left>2<Right><Right><Right><Right>1<Enter> ", {3.0}},
  };
  for (const Case& c : cases) {
    test::TestBench t;
    test::startProblem(t);
    const Generated g = generate(t, c.script);
    ASSERT_EQ(g.outcome, GenerationOutcome::Normal) << c.script;
    EXPECT_DOUBLE_EQ(g.values[0], c.expected[0]) << c.script;
  }
}

}  // namespace
}  // namespace zv
