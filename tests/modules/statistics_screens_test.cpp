/*
 * Draws the population map, the magnitude map and the summary listing on an in-memory console and
 * compares the resulting screens. Keys are queued before each call, because the screens wait for
 * one. The population map's density comes from the directory record and its shades from the
 * values, so a record built by hand must be filled in too. The summary tests share a fixture with
 * thirty stored matrices, more than one page holds; they take expected rows from summaryLine,
 * whose format has its own checks.
 */
#include "modules/statistics_screens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/store_fixtures.h"
#include "support/ticking_console.h"

namespace zv {
namespace {

std::string repeat(int n, char c) { return std::string(static_cast<size_t>(n), c); }
std::string cells(const std::string& pattern) {  // two cells per block
  std::string s;
  for (const char c : pattern) s += std::string(2, c);
  return s;
}
constexpr char kV = '\xB3', kH = '\xC4', kFull = '\xDB';

TEST(PopulationMap, OneBlockPerElementOfASmallMatrix) {
  test::TestBench t;
  test::startProblem(t);
  // 3 x 4, column-major: the zeros are (2,1), (1,3), (3,3) and (2,4).
  const int16_t slot = test::addMatrix(t, "P", 3, 4, {1, 0, 2, 3, 4, 5, 0, 6, 0, 7, 0, 8});
  t.console.type("x");
  // Each element gets its own block here: four columns of two cells make the 8 inside the frame.
  // The queued key ends the wait after drawing.
  populationMap(t.wb, matrixRef(t.wb.store, slot));
  EXPECT_EQ(t.console.pendingKeys(), 0u);
  const std::string pad = repeat(40, ' ');
  EXPECT_EQ(t.row(0), "\xDA" + repeat(8, kH) + "\xBF");
  EXPECT_EQ(t.row(1), kV + cells("\xDB\xDB \xDB") + kV);
  EXPECT_EQ(t.row(2), kV + cells(" \xDB\xDB ") + kV);
  EXPECT_EQ(t.row(3), kV + cells("\xDB\xDB \xDB") + kV);
  EXPECT_EQ(t.row(4), "\xC0" + repeat(8, kH) + "\xD9");
  EXPECT_EQ(t.row(5), repeat(50, ' ') + "NAME : P");
  EXPECT_EQ(t.row(6), repeat(50, ' ') + "ROWS :    3");
  EXPECT_EQ(t.row(7), repeat(50, ' ') + "COLS :    4");
  EXPECT_EQ(t.row(8), repeat(50, ' ') + "DENSITY    66.67");
  EXPECT_EQ(t.row(18), repeat(50, ' ') + "TERM DENSITY");
  EXPECT_EQ(t.row(19), repeat(50, ' ') + "\xB0   1: 25");
  EXPECT_EQ(t.row(22), repeat(50, ' ') + "\xDB  76:100");
}

TEST(PopulationMap, ShadesOfFourElementBlocks) {
  // 40 x 40 in 2 x 2 blocks; the first four blocks of block row 1 hold 1, 2, 3 and 4 nonzeros.
  test::TestBench t;
  std::vector<double> a(1600, 0.0);
  // i and j count from 1 and the columns of 40 follow one another, so (2,4) is element 3 * 40 + 1
  // = 121.
  auto set = [&](int i, int j) { a[static_cast<size_t>((j - 1) * 40 + i - 1)] = 1.0; };
  set(1, 1);
  set(1, 3), set(2, 4);
  set(1, 5), set(2, 5), set(1, 6);
  set(1, 7), set(2, 7), set(1, 8), set(2, 8);
  DirectoryRecord rec;
  rec.size = 1600;
  // The matrix has ten nonzeros, but the density is taken from this count: 16 / 1600 gives the
  // 1.00 expected on row 8.
  rec.usedTerms = 16;
  t.console.type(" ");
  populationMap(t.wb, MatrixRef{.name = makeName("S"), .values = a.data(), .rows = 40, .cols = 40, .record = &rec});
  // One to four of 4 elements are 25, 50, 75 and 100 percent. A share at the upper limit of a
  // range still takes that range's shade, so 25 is the lightest.
  EXPECT_EQ(t.row(1), kV + cells("\xB0\xB1\xB2\xDB") + repeat(32, ' ') + kV);
  EXPECT_EQ(t.row(2), kV + repeat(40, ' ') + kV);
  EXPECT_EQ(t.row(21), "\xC0" + repeat(40, kH) + "\xD9" + repeat(8, ' ') + "\xB2  51: 75");
  EXPECT_EQ(t.row(8), kV + repeat(40, ' ') + kV + repeat(8, ' ') + "DENSITY     1.00");
}

TEST(MagnitudeMap, ColoursRunFromLargestToSmallest) {
  test::TestBench t;
  std::vector<double> a;
  for (int k = 11; k >= 0; --k) a.push_back(k);  // 1 x 12: 11, 10, ..., 0
  DirectoryRecord rec;
  rec.size = 12;
  rec.usedTerms = 11;
  t.console.type(" ");
  magnitudeMap(t.wb, MatrixRef{.name = makeName("G"), .values = a.data(), .rows = 1, .cols = 12, .record = &rec});
  // Twelve values meet twelve levels, so each block has a colour of its own, and the legend on row
  // 6 + c repeats the colour of block c.
  const int colours[12] = {4, 12, 6, 14, 10, 2, 11, 3, 9, 1, 5, 13};
  for (int c = 1; c <= 12; ++c) {
    EXPECT_EQ(t.console.visible()[1][static_cast<size_t>(2 * c - 1)].ch, uint8_t{219});
    EXPECT_EQ(t.attr(1, 2 * c - 1), makeAttribute(colours[c - 1], 0)) << c;
    EXPECT_EQ(t.attr(1, 2 * c), makeAttribute(colours[c - 1], 0)) << c;
    EXPECT_EQ(t.attr(6 + c, 50), makeAttribute(colours[c - 1], 0)) << c;
  }
  EXPECT_EQ(t.row(1), kV + repeat(24, kFull) + kV + repeat(24, ' ') + "NAME : G");
  EXPECT_EQ(t.row(7), repeat(50, ' ') + "\xDB\xDB  1.1000E+01");
  EXPECT_EQ(t.row(18), repeat(50, ' ') + "\xDB\xDB  0.0000E+00");
}

TEST(MagnitudeMap, ConstantMatricesAreDrawnAtOneLevel) {
  struct Case {
    double value;
    int colour;
    const char* top;
    const char* bottom;
  } cases[] = {
      // A tenth around 5: every block lies half way, at level 6.
      {5.0, 2, "  5.5000E+00", "  4.5000E+00"},
      // All zero: no width to divide by; every block at the top level.
      {0.0, 4, "  0.0000E+00", "  0.0000E+00"},
  };
  for (const Case& c : cases) {
    test::TestBench t;
    // 25 is no multiple of the 20 block rows and columns, yet the map must fill all 20 rows and 40
    // cells.
    std::vector<double> a(25 * 25, c.value);
    DirectoryRecord rec;
    rec.size = 625;
    rec.usedTerms = c.value == 0.0 ? 0 : 625;
    t.console.type(" ");
    magnitudeMap(t.wb, MatrixRef{.name = makeName("K"), .values = a.data(), .rows = 25, .cols = 25, .record = &rec});
    for (int b = 1; b <= 20; ++b)
      for (int col = 1; col <= 40; ++col) ASSERT_EQ(t.attr(b, col), makeAttribute(c.colour, 0)) << c.value;
    // The legend's ends show the range used: 5 widened by a tenth of itself gives 5.5 and 4.5,
    // while a tenth of 0 adds nothing and both ends stay 0.
    EXPECT_EQ(t.row(7), kV + repeat(40, kFull) + kV + repeat(8, ' ') + "\xDB\xDB" + c.top);
    EXPECT_EQ(t.row(18), kV + repeat(40, kFull) + kV + repeat(8, ' ') + "\xDB\xDB" + c.bottom);
  }
}

// A map that takes longer than half a second says on row 24 how far it has come, and takes the
// line away once it is drawn; a quicker one leaves row 24 alone. Either way the map is the same.
TEST(MapProgress, ALongMapSaysHowFarItHasCome) {
  std::vector<double> a(300 * 300);
  for (size_t k = 0; k < a.size(); ++k) a[k] = static_cast<double>(k % 7);
  DirectoryRecord rec;
  rec.size = 90000;
  rec.usedTerms = 77143;
  using Map = void (*)(Workbench&, const MatrixRef&);
  struct Case {
    const char* what;
    Map map;
    // How far the test clock moves at each reading: at 10 it passes half a second after a few
    // readings, at 0 it stands still.
    int64_t hundredthsPerReading;
    bool shown;
  } cases[] = {
      {"population, slow", populationMap, 10, true},
      {"population, quick", populationMap, 0, false},
      {"magnitude, slow", magnitudeMap, 10, true},
      {"magnitude, quick", magnitudeMap, 0, false},
  };
  for (const Case& c : cases) {
    test::TickingBench t;
    t.console.step = c.hundredthsPerReading;
    t.console.type(" ");
    c.map(t.wb, MatrixRef{.name = makeName("A"), .values = a.data(), .rows = 300, .cols = 300, .record = &rec});
    std::vector<std::string> lines;
    for (const TextPage& page : t.console.screensAtSleeps()) {
      std::string line = MemoryConsole::rowOf(page, 24);
      // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole line is
      // erased.
      line.erase(line.find_last_not_of(' ') + 1);
      // Blank rows and repeats are dropped, so two entries mean that the message changed while the
      // map was drawn.
      if (!line.empty() && (lines.empty() || lines.back() != line)) lines.push_back(line);
    }
    if (c.shown) {
      ASSERT_GE(lines.size(), 2u) << c.what;
      EXPECT_EQ(lines.front().substr(0, 10), "Mapping A:") << c.what;
      EXPECT_EQ(lines.back().substr(lines.back().size() - 13), " percent done") << c.what;
    } else {
      EXPECT_TRUE(lines.empty()) << c.what;
    }
    EXPECT_EQ(t.console.rowTrimmed(24), "") << c.what;

    // The same map on an ordinary bench is the reference for the whole page.
    test::TestBench still;
    still.console.type(" ");
    c.map(still.wb, MatrixRef{.name = makeName("A"), .values = a.data(), .rows = 300, .cols = 300, .record = &rec});
    EXPECT_EQ(t.console.visible(), still.console.visible()) << c.what;
  }
}

// Stores thirty 1 x 1 matrices, M01 to M30, in slots 1 to 30, with order naming the slots in the
// same sequence. The tests alter records or the matrix count before they call the listing.
class SummaryListing : public ::testing::Test {
 protected:
  void SetUp() override {
    test::startProblem(t);
    for (int k = 1; k <= 30; ++k) {
      // Dropping the first digit of 100 + k pads the number to two places: 105 gives 05.
      const std::string name = "M" + std::to_string(100 + k).substr(1);
      test::addMatrix(t, name, 1, 1, {1.0});
      order.push_back(static_cast<int16_t>(k));
    }
  }
  // The expected text comes from the formatter itself, so comparisons with it check where a line
  // stands, not how it is laid out.
  std::string line(int k) { return summaryLine(t.wb.store.directory.slot(k).name, t.wb.store.directory.record(k)); }
  test::TestBench t;
  std::vector<int16_t> order;
};

TEST_F(SummaryListing, HeadingAndLineLayout) {
  EXPECT_EQ(summaryHeading(), "Name       Row   Col    Date      Time     Size  Used    Den   F   Ptr IO");
  DirectoryRecord r;
  r.rows = 3, r.cols = 3, r.size = 9, r.usedTerms = 2, r.form = 2, r.poolIndex = 17, r.fileState = -1;
  // As a number, 90500 has no leading zero for the hour; the line has to put it back, as 09:05:00.
  r.dateStamp = 123187, r.timeStamp = 90500;
  EXPECT_EQ(summaryLine(makeName("AB"), r),
            "AB           3     3  12/31/87  09:05:00      9     2   22.22  2    17 -1");
  // With a size of 0 there is nothing to divide by, and the density field shows 0.00.
  r.size = 0;
  EXPECT_EQ(summaryLine(makeName("AB"), r).substr(53, 8), "    0.00");
}

// A size, a count or a position that would touch the field before it widens the whole listing;
// up to then the listing is the narrow one, as every listing of the default pool is.
TEST_F(SummaryListing, WideLayoutOnceANumberWouldRunIntoItsNeighbour) {
  // Narrow fields have 7 columns for the size and 6 each for the used terms and the position, so
  // 6, 5 and 5 digits still leave a blank before them. One field filled to its full width is
  // enough for the wide layout: 100000 as position does it alone.
  struct Case {
    int32_t size, usedTerms, poolIndex;
    SummaryLayout layout;
  } cases[] = {
      {999999, 99999, 99999, SummaryLayout::Narrow},
      {1000000, 1000, 1, SummaryLayout::Wide},
      {100000, 100000, 1, SummaryLayout::Wide},
      {4825, 1, 100000, SummaryLayout::Wide},
  };
  for (const Case& c : cases) {
    DirectoryRecord small, large;
    small.size = small.usedTerms = small.poolIndex = 1;
    large.size = c.size, large.usedTerms = c.usedTerms, large.poolIndex = c.poolIndex;
    // The large record comes second, so the first record alone cannot decide the layout.
    const DirectoryRecord* records[] = {&small, &large};
    EXPECT_EQ(summaryLayout(records), c.layout) << c.size << " " << c.usedTerms << " " << c.poolIndex;
  }

  EXPECT_EQ(summaryHeading(SummaryLayout::Wide),
            "Name       Row   Col   Date     Time        Size      Used   Den  F      Ptr IO");
  DirectoryRecord r;
  r.rows = 1000, r.cols = 1000, r.size = 1000000, r.usedTerms = 1000, r.form = 3, r.poolIndex = 2000001;
  r.fileState = -1, r.dateStamp = 123187, r.timeStamp = 90500;
  EXPECT_EQ(summaryLine(makeName("AB"), r, SummaryLayout::Wide),
            "AB        1000  1000 12/31/87 09:05:00   1000000      1000   0.10 3   2000001-1");

  // On the screen: the heading and every line in the wide layout.
  t.wb.store.directory.record(2).size = 1000000;
  // Matrix 2 alone is large, but the line of matrix 1 must be wide as well. Alt-x ends the listing
  // at its first page.
  t.console.keys("<alt-x>");
  summaryListing(t.wb, order);
  EXPECT_EQ(t.row(2), summaryHeading(SummaryLayout::Wide));
  EXPECT_EQ(t.row(3),
            summaryLine(t.wb.store.directory.slot(1).name, t.wb.store.directory.record(1), SummaryLayout::Wide));
  EXPECT_EQ(t.row(4).substr(38, 10), "   1000000");
}

TEST_F(SummaryListing, PagesOfTwentyTwoThenScrolling) {
  // Without keys the call throws at the first page end, leaving 22 lines on screen rows 3 to 24.
  EXPECT_THROW(summaryListing(t.wb, order), KeysExhausted);
  EXPECT_EQ(t.row(0), repeat(27, ' ') + "Matrix Statistical Summary");
  EXPECT_EQ(t.row(2), summaryHeading());
  EXPECT_EQ(t.row(3), line(1));
  EXPECT_EQ(t.row(24), line(22));

  // The listing starts over. One key brings the remaining 8 lines, which push the page up until
  // matrix 9 is on row 3, while the heading on row 2 stays in place.
  t.console.type(" ");
  EXPECT_THROW(summaryListing(t.wb, order), KeysExhausted);
  EXPECT_EQ(t.row(3), line(9));
  EXPECT_EQ(t.row(24), line(30));
  EXPECT_EQ(t.row(2), summaryHeading());

  // One key turns the page and the other ends the listing, so this call returns.
  t.console.type("  ");
  summaryListing(t.wb, order);
  EXPECT_EQ(t.console.pendingKeys(), 0u);
}

TEST_F(SummaryListing, AltXAtAPageEndsAtOnce) {
  t.console.keys("<alt-x>");
  summaryListing(t.wb, order);
  EXPECT_EQ(t.row(24), line(22));
  // A short listing still waits for its final key, alt-x included.
  t.wb.store.state.matrixCount = 2;
  // The matrix count limits the listing: order still names thirty slots, but two lines appear and
  // row 5 is blank.
  t.console.keys("<alt-x>");
  summaryListing(t.wb, order);
  EXPECT_EQ(t.row(4), line(2));
  EXPECT_EQ(t.row(5), "");
  EXPECT_EQ(t.console.pendingKeys(), 0u);
}

}  // namespace
}  // namespace zv
