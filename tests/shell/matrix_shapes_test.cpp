// Every path a matrix takes, over the two shapes of the largest matrices: a square one of
// 1000 x 1000 and a row of 32767 columns, each in a pool that holds it. The screens are driven by
// keys; the Executive by a DEMAND session.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "exchange/file_manager.h"
#include "executive/analysis_steps.h"
#include "executive/recording_io.h"
#include "executive/row_listing.h"
#include "modules/display_module.h"
#include "modules/edit_module.h"
#include "store/matrix_directory.h"
#include "store/residency.h"
#include "support/store_fixtures.h"

namespace zv {
namespace {

struct Shape {
  const char* name;
  int16_t rows, cols;
  bool square() const { return rows == cols; }
  std::string rowsText() const { return std::to_string(rows); }
  std::string colsText() const { return std::to_string(cols); }
};

// The square matrix is diagonal, a(i, i) = i; the row holds a(1, j) = j.
double element(const Shape& s, int i, int j) {
  if (s.square()) return i == j ? i : 0.0;
  return j;
}

// Problem ABC with the matrix A of the shape, in a pool that holds it four times.
class ShapeBench {
 public:
  explicit ShapeBench(const Shape& s) : shape(s) {
    t.wb.poolSizeAsked = 4 * s.rows * s.cols + 100000;
    test::startProblem(t);
    a = add("A", s.rows, s.cols, [&](int i, int j) { return element(s, i, j); });
  }
  template <typename F>
  int16_t add(const std::string& name, int16_t rows, int16_t cols, F value) {
    std::vector<double> v(static_cast<size_t>(rows) * cols);
    for (int j = 1; j <= cols; ++j)
      for (int i = 1; i <= rows; ++i) v[static_cast<size_t>(j - 1) * rows + (i - 1)] = value(i, j);
    return test::addMatrix(t, name, rows, cols, v);
  }
  // The values of user matrix `name`, brought into memory; empty when it has none.
  std::vector<double> values(const std::string& name) {
    int16_t slot = 0;
    if (!findMatrix(t.wb, makeName(name), slot) || bringIntoMemory(t.wb, slot, false) != LoadResult::Ok) return {};
    const DirectoryRecord& r = t.wb.store.directory.record(slot);
    return std::vector<double>(t.wb.store.pool.ptr(r.poolIndex), t.wb.store.pool.ptr(r.poolIndex) + r.size);
  }
  std::string row(int r) const { return t.row(r); }

  Shape shape;
  test::TestBench t;
  int16_t a = 0;
};

// The keys that fill the file manager's form for one transfer (format 1..4 from FEMDECK,
// direction 2 input) and run it.
std::string transfer(const std::string& name, const std::string& file, int format, int direction) {
  std::string keys = name + "<Enter><Enter>" + file + "<Enter>1<Enter>";
  for (int k = 1; k < format; ++k) keys += "<Right>";
  keys += "<Enter>";
  if (direction == 2) keys += "<Right>";
  return keys + "<Enter><Enter> ";
}

struct Path {
  const char* name;
  void (*run)(ShapeBench& b);
};

void pageViewAndGoTo(ShapeBench& b) {
  const Shape& s = b.shape;
  b.t.console.keys("D<alt-g>" + s.rowsText() + "<Enter>" + s.colsText() + "<Enter>");
  EXPECT_THROW(displayModule(b.t.wb), KeysExhausted);
  if (s.square()) {
    EXPECT_EQ(b.row(0), "MATRIX : A         [ 1000, 1000]      0.10   12/22/26  10:30:00");
    EXPECT_EQ(b.row(2), "            995         996         997         998         999        1000");
    EXPECT_EQ(b.row(22).substr(0, 6), "  1000");
    EXPECT_EQ(b.row(22).substr(66), "  1.0000E+03");
    EXPECT_EQ(b.t.console.cursor().row, 22);
  } else {
    EXPECT_EQ(b.row(0), "MATRIX : A         [    1,32767]    100.00   12/22/26  10:30:00");
    EXPECT_EQ(b.row(2), "          32762       32763       32764       32765       32766       32767");
    EXPECT_EQ(b.row(3), "     1  3.2762E+04  3.2763E+04  3.2764E+04  3.2765E+04  3.2766E+04  3.2767E+04");
    EXPECT_EQ(b.t.console.cursor().row, 3);
  }
  EXPECT_EQ(b.t.console.cursor().col, 66);
}

void elementEditor(ShapeBench& b) {
  const Shape& s = b.shape;
  b.t.console.keys(" <alt-g>" + s.rowsText() + "<Enter>" + s.colsText() + "<Enter>7.5<Enter><alt-x>");
  EXPECT_THROW(editModule(b.t.wb), KeysExhausted);
  const std::vector<double> v = b.values("A");
  ASSERT_EQ(v.size(), static_cast<size_t>(s.rows) * s.cols);
  EXPECT_EQ(v.back(), 7.5);
  EXPECT_EQ(v[v.size() - 2], s.square() ? 0.0 : 32766.0);
}

void generation(ShapeBench& b) {
  const Shape& s = b.shape;
  // A Hilbert matrix through the Edit module's NEW: g(i, j) = 1 / (i + j - 1).
  b.t.console.keys("NG<Enter>" + s.rowsText() + "<Enter>" + s.colsText() + "<Enter>H ");
  EXPECT_THROW(editModule(b.t.wb), KeysExhausted);
  const std::vector<double> g = b.values("G");
  ASSERT_EQ(g.size(), static_cast<size_t>(s.rows) * s.cols);
  EXPECT_EQ(g.back(), 1.0 / (s.rows + s.cols - 1));
}

void statisticsListing(ShapeBench& b) {
  b.t.console.keys("S");
  EXPECT_THROW(displayModule(b.t.wb), KeysExhausted);
  // A size of a million runs into the time in the narrow layout; 32767 does not.
  if (b.shape.square()) {
    EXPECT_EQ(b.row(2), "Name       Row   Col   Date     Time        Size      Used   Den  F      Ptr IO");
    EXPECT_EQ(b.row(3), "A         1000  1000 12/22/26 10:30:00   1000000      1000   0.10 3         1 0");
  } else {
    EXPECT_EQ(b.row(2), "Name       Row   Col    Date      Time     Size  Used    Den   F   Ptr IO");
    EXPECT_EQ(b.row(3), "A            1 32767  12/22/26  10:30:00  32767 32767  100.00  1     1  0");
  }
}

constexpr char kV = '\xB3';

void populationMap(ShapeBench& b) {
  b.t.console.keys("P");
  EXPECT_THROW(displayModule(b.t.wb), KeysExhausted);
  if (b.shape.square()) {
    // 20 x 20 blocks of 50 x 50: the diagonal blocks hold 50 nonzero values of 2500, light shade.
    EXPECT_EQ(b.row(1).substr(0, 42), kV + std::string(2, '\xB0') + std::string(38, ' ') + kV);
    EXPECT_EQ(b.row(20).substr(0, 42), kV + std::string(38, ' ') + std::string(2, '\xB0') + kV);
    EXPECT_EQ(b.row(21).substr(0, 1), "\xC0");
  } else {
    EXPECT_EQ(b.row(1).substr(0, 42), kV + std::string(40, '\xDB') + kV);
    EXPECT_EQ(b.row(2).substr(0, 1), "\xC0");
  }
  EXPECT_EQ(b.row(7).substr(50), b.shape.square() ? "COLS : 1000" : "COLS :32767");
}

void magnitudeMap(ShapeBench& b) {
  b.t.console.keys("M");
  EXPECT_THROW(displayModule(b.t.wb), KeysExhausted);
  EXPECT_EQ(b.row(7).substr(50), b.shape.square() ? "\xDB\xDB  1.0000E+03" : "\xDB\xDB  3.2767E+04");
  EXPECT_EQ(b.row(18).substr(50), b.shape.square() ? "\xDB\xDB  0.0000E+00" : "\xDB\xDB  1.0000E+00");
  EXPECT_EQ(b.row(b.shape.square() ? 21 : 2).substr(0, 1), "\xC0");
}

void plot(ShapeBench& b) {
  const Shape& s = b.shape;
  // Rows 1..rows against columns 1..cols.
  b.t.console.keys("B<Right>" + s.rowsText() + "<Right><Right>" + s.colsText() + "<Left> ");
  EXPECT_THROW(displayModule(b.t.wb), KeysExhausted);
  if (s.square()) {
    EXPECT_EQ(b.row(23), "      0       200       400       600       800      1000      1200      1400");
    EXPECT_EQ(b.row(24), "Rows[1:1000]                       Columns[1:1000]           Matrix : A");
  } else {
    EXPECT_EQ(b.row(23), "      0      5000     10000     15000     20000     25000     30000     35000");
    EXPECT_EQ(b.row(24), "Rows[1:1]                          Columns[1:32767]          Matrix : A");
  }
}

void printListing(ShapeBench& b) {
  b.t.console.keys("R");
  EXPECT_THROW(displayModule(b.t.wb), KeysExhausted);
  const std::string out = b.t.dir.read("ABC.OUT");
  if (b.shape.square()) {
    EXPECT_NE(out.find("    ROW  1000\n\n     1  0.0000D+00\n  1000  1.0000D+03\n"), std::string::npos);
  } else {
    EXPECT_EQ(out.substr(out.rfind('\n', out.size() - 2) + 1),
              " 32761  3.2761D+04  3.2762D+04  3.2763D+04  3.2764D+04  3.2765D+04  3.2766D+04  3.2767D+04\n");
  }
}

// The last line of a text, without its blanks at the end.
std::string lastLine(const std::string& text) {
  std::string line = text.substr(text.rfind('\n', text.size() - 2) + 1);
  return line.erase(line.find_last_not_of(" \n") + 1);
}

void dmiCards(ShapeBench& b) {
  b.t.console.keys(transfer("A", "A.DMI", 3, 1));
  EXPECT_THROW(fileManager(b.t.wb, 0, makeName("")), KeysExhausted);
  const std::string cards = b.t.dir.read("A.DMI");
  // The header, then one card for each column's single value.
  EXPECT_EQ(std::count(cards.begin(), cards.end(), '\n'), b.shape.cols + 1);
  if (b.shape.square()) {
    EXPECT_EQ(cards.substr(0, 73), "DMI     A            0         6       2       0            1000    1000\n");
    EXPECT_EQ(lastLine(cards), "DMI     A         1000  1000    1000.");
  } else {
    EXPECT_EQ(cards.substr(0, 73), "DMI     A            0         2       2       0               1   32767\n");
    EXPECT_EQ(lastLine(cards), "DMI     A        32767  1       32767.");
  }
}

void cardDeckBothWays(ShapeBench& b) {
  b.t.console.keys(transfer("A", "A.DAT", 1, 1) + transfer("C", "A.DAT", 1, 2) + "Y<Enter>");
  EXPECT_THROW(fileManager(b.t.wb, 0, makeName("")), KeysExhausted);
  EXPECT_EQ(b.values("C"), b.values("A"));
}

void worksheetRefused(ShapeBench& b) {
  b.t.console.keys(transfer("A", "A.WKS", 4, 1));
  EXPECT_THROW(fileManager(b.t.wb, 0, makeName("")), KeysExhausted);
  EXPECT_EQ(b.t.console.rowTrimmed(24), "LOTUS HOLDS AT MOST 2048 ROWS AND 256 COLUMNS");
  EXPECT_FALSE(b.t.dir.exists("A.WKS"));
}

// A DEMAND session of the statements; what it logged.
std::string demand(ShapeBench& b, const std::vector<std::string>& statements) {
  std::string keys = " ";
  for (const std::string& st : statements) keys += st + "<Enter>";
  b.t.console.keys(keys);
  // The session ends where the keys do: an alt-x typed ahead would stop the first long method.
  EXPECT_THROW(analysisModule(b.t.wb), KeysExhausted);
  return b.t.dir.exists("VORA.LOG") ? b.t.dir.read("VORA.LOG") : "";
}

size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Every method whose loops are quick enough for a test at 1000 x 1000: on the diagonal matrix
// each gives its exact answer; on the row each is refused (error 102).
void methods(ShapeBench& b) {
  const Shape& s = b.shape;
  b.add("B", s.rows, 1, [](int, int) { return 1.0; });
  const std::string log = demand(b, {"D = DET(A)", "V = INV(A)", "X1 = SOLVE(A, B)", "X2 = GAUSELIM(A, B)",
                                     "X3 = GAUSYM(A, B)", "X4 = GAUSEID(A, B)", "X5 = CHOLESKI(A, B)", "H = HESS(A)"});
  if (!s.square()) {
    EXPECT_EQ(count(log, "*** ERROR 102"), 8u) << log;
    return;
  }
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  const std::vector<double> d = b.values("D");
  ASSERT_EQ(d.size(), 2u);
  EXPECT_NEAR(d[0], 4.0238726007709, 1e-9);  // 1000! = 4.0238726007709... x 10^2567
  EXPECT_EQ(d[1], 2567.0);
  const std::vector<double> inverse = b.values("V");
  ASSERT_EQ(inverse.size(), 1000000u);
  for (const char* x : {"X1", "X2", "X3", "X4", "X5"}) {
    const std::vector<double> v = b.values(x);
    ASSERT_EQ(v.size(), 1000u) << x;
    for (int i = 1; i <= 1000; ++i) {
      ASSERT_NEAR(v[static_cast<size_t>(i - 1)], 1.0 / i, 1e-12) << x << " " << i;
      ASSERT_NEAR(inverse[static_cast<size_t>(i - 1) * 1000 + (i - 1)], 1.0 / i, 1e-12) << i;
    }
  }
  std::vector<double> h = b.values("H");
  std::sort(h.begin(), h.end());
  ASSERT_EQ(h.size(), 1000u);
  for (int i = 1; i <= 1000; ++i) ASSERT_NEAR(h[static_cast<size_t>(i - 1)], i, 1e-12 * i);
  // Every method read A back from its file as it was.
  const std::vector<double> a = b.values("A");
  ASSERT_EQ(a.size(), 1000000u);
  for (int i = 1; i <= 1000; ++i) ASSERT_EQ(a[static_cast<size_t>(i - 1) * 1000 + (i - 1)], i);
  EXPECT_EQ(std::count(a.begin(), a.end(), 0.0), 999000);
}

void mergeAndPartition(ShapeBench& b) {
  const Shape& s = b.shape;
  // P takes A's columns in reverse order; A then takes P back into its place.
  const std::string log = demand(b, {"P = A[1:*, *:1]", "A[1:*, 1:*] = P"});
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  const std::vector<double> p = b.values("P");
  ASSERT_EQ(p.size(), static_cast<size_t>(s.rows) * s.cols);
  EXPECT_EQ(p, b.values("A"));
  for (int j = 1; j <= s.cols; j += s.cols / 7)
    for (int i = 1; i <= s.rows; i += 111)
      ASSERT_EQ(p[static_cast<size_t>(j - 1) * s.rows + (i - 1)], element(s, i, s.cols + 1 - j)) << i << "," << j;
}

void rowListing(ShapeBench& b) {
  const Shape& s = b.shape;
  test::RecordingIo io;
  const DirectoryRecord& r = b.t.wb.store.directory.record(b.a);
  showRowListing(io, 19, "A       ", b.t.wb.store.pool.ptr(r.poolIndex), s.rows, s.cols);
  if (s.square()) {
    ASSERT_EQ(io.output.size(), 2000u);
    EXPECT_EQ(io.output[1998], "A        --- ROW :  1000");
    EXPECT_EQ(io.output[1999], "  1000  1.0000E+03" + std::string(61, ' '));
  } else {
    ASSERT_EQ(io.output.size(), 1u + 5462);
    EXPECT_EQ(io.output.back(), " 32767  3.2767E+04" + std::string(61, ' '));
  }
  EXPECT_EQ(io.keyWaits.size(), (io.output.size() - 1) / 19);
}

constexpr Shape kShapes[] = {{"Square1000", 1000, 1000}, {"Row32767", 1, 32767}};
constexpr Path kPaths[] = {
    {"PageViewAndGoTo", pageViewAndGoTo},
    {"ElementEditor", elementEditor},
    {"Generation", generation},
    {"StatisticsListing", statisticsListing},
    {"PopulationMap", populationMap},
    {"MagnitudeMap", magnitudeMap},
    {"Plot", plot},
    {"PrintListing", printListing},
    {"DmiCards", dmiCards},
    {"CardDeckBothWays", cardDeckBothWays},
    {"WorksheetRefused", worksheetRefused},
    {"Methods", methods},
    {"MergeAndPartition", mergeAndPartition},
    {"RowListing", rowListing},
};

class MatrixShapes : public ::testing::TestWithParam<std::tuple<Shape, Path>> {};

TEST_P(MatrixShapes, PathTakesTheMatrix) {
  ShapeBench b(std::get<0>(GetParam()));
  std::get<1>(GetParam()).run(b);
}

INSTANTIATE_TEST_SUITE_P(, MatrixShapes, ::testing::Combine(::testing::ValuesIn(kShapes), ::testing::ValuesIn(kPaths)),
                         [](const ::testing::TestParamInfo<MatrixShapes::ParamType>& info) {
                           return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

// The methods whose O(n^3) loops are the program's own take a test minute in a debug build at
// 1000 x 1000; at 200 x 200 their sizes and positions already pass 16 bits.
TEST(EigenvalueMethods, TakeAMatrixPastSixteenBits) {
  const Shape s{"Square200", 200, 200};
  ShapeBench b(s);
  const std::string log = demand(b, {"E = EIGEN(A)", "U = HOUS(A)", "L = 7", "V = EVEC(L, A)"});
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  for (const char* name : {"E", "U"}) {
    std::vector<double> e = b.values(name);
    std::sort(e.begin(), e.end());
    ASSERT_EQ(e.size(), 200u) << name;
    for (int i = 1; i <= 200; ++i) EXPECT_NEAR(e[static_cast<size_t>(i - 1)], i, 1e-9) << name << " " << i;
  }
  // The eigenvector of 7 is the seventh unit vector, to its scale.
  const std::vector<double> v = b.values("V");
  ASSERT_EQ(v.size(), 200u);
  for (int i = 1; i <= 200; ++i) {
    if (i == 7) continue;
    EXPECT_NEAR(v[static_cast<size_t>(i - 1)], 0.0, 1e-12 * std::abs(v[6])) << i;
  }
  EXPECT_NE(v[6], 0.0);
}

}  // namespace
}  // namespace zv
