/*
 * Drives the plot module with queued keys and compares the text screen it leaves, then checks the
 * scale arithmetic by itself. PlotBench joins a workbench to one matrix, and its run expects the
 * module to stop for want of a key, so that the form or chart is still on screen for the checks.
 * Helpers build the expected 80-column chart lines. The scale tests call horizontalScale,
 * widenRange and verticalScale directly, and their numbers explain the positions seen in the
 * charts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modules/display_items.h"
#include "modules/plot_scale.h"
#include "support/test_bench.h"

namespace zv {
namespace {

std::string repeat(int n, char c) { return std::string(static_cast<size_t>(n), c); }
constexpr char kV = '\xB3', kH = '\xC4', kFull = '\xDB', kUpper = '\xDF', kLower = '\xDC', kShade = '\xB1';

// A value label, its tick, then the chart's 73 columns and the right edge.
std::string chartRow(const std::string& label, const std::string& inside) {
  // A label must be five characters wide, as it replaces the five blanks of an unlabelled row: 5 +
  // 1 + 73 + 1 = 80 columns. The inside starts at screen column 6, and more than 73 characters
  // would give repeat a negative count.
  return label + (label.empty() ? repeat(5, ' ') + kV : std::string(1, '\xC3')) + inside +
         repeat(73 - static_cast<int>(inside.size()), ' ') + kV;
}

// The bottom edge with a tick every ten columns.
std::string bottomEdge() {
  std::string s = repeat(5, ' ') + '\xC0';
  for (int k = 0; k < 7; ++k) s += '\xC1' + repeat(9, kH);
  return s + '\xC1' + repeat(2, kH) + '\xD9';
}

// Sets the last digit of each number under a tick: two blanks and a field of five end at column 6,
// five blanks and the next field end at column 16. A number of more than five digits does not fit.
std::string indexLabels(std::initializer_list<int> labels) {
  std::string s;
  for (const int v : labels) {
    const std::string t = std::to_string(v);
    s +=
        (s.empty() ? repeat(2, ' ') : std::string()) + repeat(5 - static_cast<int>(t.size()), ' ') + t + repeat(5, ' ');
  }
  return std::string(s.substr(0, s.size() - 5));
}

struct PlotBench {
  explicit PlotBench(int16_t r, int16_t c, std::vector<double> v, int videoMode = kColourTextMode)
      : rows(r), cols(c), values(std::move(v)) {
    // Has to be set before the module runs, because the form's default colours and the bar
    // characters depend on the video mode.
    t.wb.store.state.startupVideoMode = static_cast<int16_t>(videoMode);
  }
  // Runs the module on the keys; it stops in the screen the keys leave it at.
  void run(std::string_view keys) {
    // With no key left the module's next wait throws KeysExhausted, the expected way out here;
    // keys that made the module return normally would fail the check. The module reads values
    // through a pointer, so the vector must not be resized meanwhile.
    t.console.keys(keys);
    EXPECT_THROW(
        plotModule(t.wb, MatrixRef{.name = makeName("A"), .values = values.data(), .rows = rows, .cols = cols}),
        KeysExhausted);
  }
  test::TestBench t;
  int16_t rows, cols;
  std::vector<double> values;
};

TEST(PlotForm, FieldsLabelsAndColours) {
  PlotBench p(3, 3, std::vector<double>(9, 1.0));
  p.run("");
  EXPECT_EQ(p.t.row(0), "Plot Domain Definition");
  EXPECT_EQ(p.t.row(1), "            Bounds             Abscissa");
  EXPECT_EQ(p.t.row(2), "  Select Start   End          Start   End");
  EXPECT_EQ(p.t.row(4), "     Row     1     1   Column     1     1");
  EXPECT_EQ(p.t.row(6), "  Column     1     1      Row     1     1");
  EXPECT_EQ(p.t.row(8), "    Diag     1     1");
  EXPECT_EQ(p.t.row(10), "alt-m to change menus");
  EXPECT_EQ(p.t.row(12), "         Style  Max/Min");
  EXPECT_EQ(p.t.row(14), "Prim/Max Color      4");
  EXPECT_EQ(p.t.row(16), " Sec/Min Color      2");
  EXPECT_EQ(p.t.attr(4, 9), 0x70);
  EXPECT_EQ(p.t.attr(12, 16), 0x70);
  EXPECT_EQ(p.t.attr(4, 5), 0x07);
  EXPECT_EQ(p.t.console.cursor().row, 4);
  EXPECT_EQ(p.t.console.cursor().col, 9);

  PlotBench mono(3, 3, std::vector<double>(9, 1.0), kMonoTextMode);
  mono.run("");
  EXPECT_EQ(mono.t.row(14), "Prim/Max Color      7");
  EXPECT_EQ(mono.t.row(16), " Sec/Min Color      7");
}

// The upper fields count along the screen rows: f1 to f4 on row 4, f5 to f8 on row 6, f9 and f10
// on row 8. Up and Down move by four and wrap by ten, so f9 goes down to 13 - 10 = f3. Left and
// Right move by one and stop at the ends: ten steps right from f1 end at f10.
TEST(PlotForm, MovesAndEntries) {
  struct Case {
    const char* keys;
    int row, col;
    const char* row4;
  } cases[] = {
      {"<Up>", 6, 30, nullptr},                // f1 - 4 wraps to f7
      {"<Down><Down><Down>", 4, 30, nullptr},  // f1, f5, f9, f3
      {"<Left>", 4, 9, nullptr},               // not below f1
      {"<Right><Right><Right><Right><Right><Right><Right><Right><Right><Right>", 8, 15, nullptr},
      {"<alt-m>", 12, 16, nullptr},
      {"<alt-m><Up>", 16, 16, nullptr},  // Style wraps to the secondary colour
      {"<alt-m><Enter><Enter><Enter><alt-m>", 4, 9, nullptr},
      {"999<Enter>", 4, 9, "     Row    10     1   Column     1     1"},        // cut to the 10 rows
      {"<Right>7<Right>", 4, 30, "     Row     1     7   Column     1     1"},  // the ending key moves
      {"<Down><Down><Down>99<Up>", 8, 9, "     Row     1     1   Column     4     1"},
      {"5<alt-x>", 4, 9, "     Row     1     1   Column     1     1"},  // abandoned entry
  };
  for (const Case& c : cases) {
    // With 10 rows and 4 columns the two limits can be told apart: 99 typed in f3 is cut to 4, and
    // Up then leads to 3 - 4 + 10 = f9.
    PlotBench p(10, 4, std::vector<double>(40, 1.0));
    p.run(c.keys);
    EXPECT_EQ(p.t.console.cursor().row, c.row) << c.keys;
    EXPECT_EQ(p.t.console.cursor().col, c.col) << c.keys;
    if (c.row4 != nullptr) {
      EXPECT_EQ(p.t.row(4), c.row4) << c.keys;
    }
  }
}

TEST(PlotForm, StylesAndColoursInTheLowerMenu) {
  PlotBench p(3, 3, std::vector<double>(9, 1.0));
  p.run("<alt-m><Right><Right>x<Down>12<Enter><Down>16<Enter>");
  EXPECT_EQ(p.t.row(12), "         Style  Minimum");
  EXPECT_EQ(p.t.row(14), "Prim/Max Color     12");
  EXPECT_EQ(p.t.row(16), " Sec/Min Color      2");  // 16 is no colour
  // The second run starts from Max/Min again, from where Left wraps round to Average; one step
  // left of Minimum would be Maximum.
  p.run("<alt-m><Left>");
  EXPECT_EQ(p.t.row(12), "         Style  Average");
}

TEST(PlotChart, IdentityRowsAgainstColumns) {
  PlotBench p(3, 3, {1, 0, 0, 0, 1, 0, 0, 0, 1});
  // Sets f2 and f4 to 3, and the blank draws the chart. Each row of the identity has maximum 1 and
  // minimum 0, so the scale runs from 0 to 1 at 0.05 a screen row, and three indexes of ten
  // columns fill 30 cells.
  p.run("<Right>3<Right><Right>3<Enter> ");
  EXPECT_EQ(p.t.row(0), "1E0  \xDA" + repeat(73, kH) + "\xBF");
  EXPECT_EQ(p.t.row(1), chartRow(" 1.00", repeat(30, kFull)));
  EXPECT_EQ(p.t.row(2), chartRow("", repeat(30, kFull)));
  EXPECT_EQ(p.t.row(6), chartRow(" 0.75", repeat(30, kFull)));
  EXPECT_EQ(p.t.row(11), chartRow(" 0.50", repeat(30, kFull)));
  EXPECT_EQ(p.t.row(16), chartRow(" 0.25", repeat(30, kFull)));
  // The zero line runs through the middle of row 21, so a bar standing on it fills just the upper
  // half of that row.
  EXPECT_EQ(p.t.row(21), chartRow(" 0.00", repeat(30, kUpper)));
  EXPECT_EQ(p.t.row(22), bottomEdge());
  EXPECT_EQ(p.t.row(23), indexLabels({0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(p.t.row(24), "Rows[1:3]" + repeat(26, ' ') + "Columns[1:3]" + repeat(14, ' ') + "Matrix : A");
  // Three rows plotted: the maximum bar carries the minimum's colour behind it, but the zero line
  // shows only the plot's background since no minimum lies below zero.
  EXPECT_EQ(p.t.attr(1, 6), makeAttribute(4, 2));
  EXPECT_EQ(p.t.attr(21, 35), makeAttribute(4, 0));

  // Any key goes back to the form with the values kept.
  PlotBench back(3, 3, p.values);
  back.run("<Right>3<Right><Right>3<Enter> x");
  EXPECT_EQ(back.t.row(4), "     Row     1     3   Column     1     3");
  EXPECT_EQ(back.t.row(0), "Plot Domain Definition");
}

TEST(PlotChart, AllZeroRangeHasAScaleAndNoBars) {
  PlotBench p(2, 2, {0, 0, 0, 0});
  p.run("<Right>2<Enter> ");
  // A range without width becomes -1..1, for which the value scale is -2..2 in units of 1; that
  // puts 0.00 on row 11.
  EXPECT_EQ(widenRange(0.0, 0.0).minimum, -1.0);
  EXPECT_EQ(widenRange(0.0, 0.0).maximum, 1.0);
  EXPECT_EQ(p.t.row(0), "1E0  \xDA" + repeat(73, kH) + "\xBF");
  EXPECT_EQ(p.t.row(1), chartRow(" 2.00", ""));
  EXPECT_EQ(p.t.row(11), chartRow(" 0.00", ""));
  EXPECT_EQ(p.t.row(21), chartRow("-2.00", ""));
  for (int r = 2; r <= 20; ++r) {
    if (r % 5 != 1) {
      EXPECT_EQ(p.t.row(r), chartRow("", "")) << r;
    }
  }
}

TEST(PlotChart, HundredIndexesTwoToAScreenColumn) {
  std::vector<double> v;
  for (int j = 1; j <= 100; ++j) v.push_back(j);
  PlotBench p(1, 100, v);
  // 999 is cut to 100. A hundred indexes do not fit into 73 columns singly, so two share a column
  // and fifty bars take columns 6 to 55; the last, for 99 and 100, alone reaches the top row.
  p.run("<Right><Right><Right>999<Enter> ");
  EXPECT_EQ(p.t.row(0), "1E1  \xDA" + repeat(73, kH) + "\xBF");
  EXPECT_EQ(p.t.row(1), chartRow("10.00", repeat(49, ' ') + kFull));
  EXPECT_EQ(p.t.row(21), chartRow(" 0.00", repeat(50, kUpper)));
  EXPECT_EQ(p.t.row(23), indexLabels({0, 20, 40, 60, 80, 100, 120, 140}));
  EXPECT_EQ(p.t.row(24).substr(35, 14), "Columns[1:100]");
}

TEST(PlotChart, BarsEitherSideOfZero) {
  // Rows 1 and 2 against column 1: maximum 4, minimum -2, both drawn from the zero line.
  struct Case {
    const char* what;
    int videoMode;
    const char* styleKeys;
    std::string row1, row11, row16;
  } cases[] = {
      {"colour max/min", kColourTextMode, "", repeat(10, kFull), repeat(10, kLower), repeat(10, kFull)},
      {"mono max/min", kMonoTextMode, "", repeat(10, kFull), repeat(10, kShade), repeat(10, kShade)},
      {"colour minimum", kColourTextMode, "<alt-m><Right><Right><alt-m>", "", repeat(10, kLower), repeat(10, kFull)},
      {"colour maximum", kColourTextMode, "<alt-m><Right><alt-m>", repeat(10, kFull), repeat(10, kUpper), ""},
      {"colour average", kColourTextMode, "<alt-m><Left><alt-m>", "", repeat(10, kUpper), ""},
  };
  // One screen row is worth 0.4: 4 lies on row 1, zero on row 11 and -2 on row 16. The average, 1,
  // ends 2.5 rows above zero and so shows on row 11 alone of the rows checked. Without colours to
  // separate the bars, the monochrome minimum is shaded.
  for (const Case& c : cases) {
    PlotBench p(2, 1, {4, -2}, c.videoMode);
    // The style keys end with alt-m, which goes back to the upper menu; without it the 2 would be
    // typed into the lower one.
    p.run(std::string(c.styleKeys) + "<Right>2<Enter> ");
    EXPECT_EQ(p.t.row(1), chartRow(" 4.00", c.row1)) << c.what;
    EXPECT_EQ(p.t.row(11), chartRow(" 0.00", c.row11)) << c.what;
    EXPECT_EQ(p.t.row(16), chartRow("-2.00", c.row16)) << c.what;
    EXPECT_EQ(p.t.row(17), chartRow("", "")) << c.what;
  }
  // Colour: where the two bars meet, the lower half of the minimum over the maximum's colour.
  PlotBench p(2, 1, {4, -2});
  p.run("<Right>2<Enter> ");
  EXPECT_EQ(p.t.attr(11, 6), makeAttribute(2, 4));
  EXPECT_EQ(p.t.attr(10, 6), makeAttribute(4, 2));
  EXPECT_EQ(p.t.attr(12, 6), makeAttribute(2, 4));
  PlotBench mono(2, 1, {4, -2}, kMonoTextMode);
  mono.run("<Right>2<Enter> ");
  EXPECT_EQ(mono.t.attr(11, 6), 0x07);
}

TEST(PlotChart, ColumnAndDiagonalPlotsAndFieldsBelowOne) {
  // 3 x 3 with A(i, j) = 10 i + j.
  std::vector<double> a = {11, 21, 31, 12, 22, 32, 13, 23, 33};
  PlotBench col(3, 3, a);
  // Column 2 against rows 3..1 typed backwards; the start 0 of the series is taken as 1.
  col.run("<Down>0<Right>2<Right>3<Right>1<Enter> ");
  // f5 to f8 were given 0, 2, 3 and 1: the low start is raised to 1 and the reversed pair is put
  // in order.
  EXPECT_EQ(col.t.row(24), "Columns[1:2]" + repeat(23, ' ') + "Rows[1:3]" + repeat(17, ' ') + "Matrix : A");
  PlotBench diag(3, 3, a);
  diag.run("<Down><Down>-4<Right>3<Enter> ");
  EXPECT_EQ(diag.t.row(24), repeat(35, ' ') + "Diagonal[1:3]" + repeat(13, ' ') + "Matrix : A");
  // Diagonal 11, 22, 33: the scale 0..40 in units of 10.
  EXPECT_EQ(diag.t.row(1), chartRow(" 4.00", ""));
  EXPECT_EQ(diag.t.row(4), chartRow("", ""));
  // At 2 a row, 33 reaches 16.5 rows above the zero line on row 21, to 4.5: row 4 stays empty and
  // the third bar, ten cells wide, shows from row 5 down.
  EXPECT_EQ(diag.t.row(5), chartRow("", repeat(20, ' ') + repeat(10, kFull)));
  // alt-x at the chart leaves the module.
  diag.t.console.keys(" <alt-x>");
  // Called without run, since the module must return here; a wait for one more key would throw and
  // fail the test.
  plotModule(diag.t.wb, MatrixRef{.name = makeName("A"), .values = a.data(), .rows = 3, .cols = 3});
  EXPECT_EQ(diag.t.console.pendingKeys(), 0u);
}

TEST(PlotScale, IndexTicksAndGroups) {
  struct Case {
    int32_t a, b, start, tick;
    int16_t width;
    int32_t group;
    int16_t firstColumn;
  } cases[] = {
      {1, 3, 0, 1, 10, 1, 6},
      {1, 100, 0, 20, 1, 2, 6},
      {3, 100, 0, 20, 1, 2, 7},
      {20, 100, 20, 20, 1, 2, 6},
      // The first index a tick label itself: the search is pulled below it, so that it does not
      // land on the frame.
      {10, 19, 8, 2, 5, 1, 11},
      {5, 20, 0, 5, 2, 1, 14},
  };
  // In each case tick * width / group is 10, the distance between ticks on the bottom edge, as in
  // 20 * 1 / 2. For 5..20 the start is 0, so index 5 lies four places after index 1, at column 6 +
  // 4 * 2 = 14.
  for (const Case& c : cases) {
    const HorizontalScale h = horizontalScale(c.a, c.b);
    EXPECT_EQ(h.start, c.start) << c.a << ".." << c.b;
    EXPECT_EQ(h.tick, c.tick) << c.a << ".." << c.b;
    EXPECT_EQ(h.width, c.width) << c.a << ".." << c.b;
    EXPECT_EQ(h.groupSize, c.group) << c.a << ".." << c.b;
    EXPECT_EQ(h.firstColumn, c.firstColumn) << c.a << ".." << c.b;
  }
}

TEST(PlotScale, ValueScales) {
  struct Case {
    double minimum, maximum, low, high, unit;
    int zeroRow, exponent;
  } cases[] = {
      {0.0, 1.0, 0.0, 1.0, 0.25, 21, 0},       {-1.0, 1.0, -2.0, 2.0, 1.0, 11, 0},
      {0.0, 100.0, 0.0, 100.0, 25.0, 21, 1},   {-0.35, 0.05, -0.4, 0.4, 0.2, 11, 0},
      {0.0, 0.003, 0.0, 0.004, 0.001, 21, -3},
  };
  // The scale spans four units over twenty rows in each case, so zero is on row 21 when low is 0
  // and on row 11 when the scale is symmetric. For -0.35..0.05 the larger side decides, and 0.4 is
  // used both ways.
  for (const Case& c : cases) {
    const VerticalScale v = verticalScale(widenRange(c.minimum, c.maximum));
    EXPECT_NEAR(v.low, c.low, 1e-12) << c.minimum << ".." << c.maximum;
    EXPECT_NEAR(v.high, c.high, 1e-12) << c.minimum << ".." << c.maximum;
    EXPECT_NEAR(v.unit, c.unit, 1e-12) << c.minimum << ".." << c.maximum;
    EXPECT_EQ(v.zeroRow(), c.zeroRow) << c.minimum << ".." << c.maximum;
    EXPECT_EQ(v.labelExponent(), c.exponent) << c.minimum << ".." << c.maximum;
  }
}

}  // namespace
}  // namespace zv
