/*
 * Checks matrix listings in two layers. The first tests get the lines in memory through listing
 * and fix the number layout, the leaving out of zeros and the page breaks. The others print into
 * ABC.OUT and look at the file together with the problem's file flag and the state's
 * printFileStarted. Whether a print appends or replaces depends on whether the same run has
 * printed before.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "modules/display_items.h"
#include "shell/quit_module.h"
#include "modules/print_module.h"
#include "support/store_fixtures.h"

namespace zv {
namespace {

using Lines = std::vector<std::string>;

const std::vector<double> kIdentity = {1, 0, 0, 0, 1, 0, 0, 0, 1};
const std::string kHeader = "1   MATRIX : I           DATE : 12/21/87    TIME : 10:30:00";

// The stamps are pairs of decimal digits: 122187 prints as 12/21/87 and 103000 as 10:30:00, as in
// kHeader.
DirectoryRecord stamped() {
  DirectoryRecord r;
  r.dateStamp = 122187;
  r.timeStamp = 103000;
  return r;
}

Lines listing(PrintKind kind, int16_t rows, int16_t cols, std::vector<double> v, int16_t columnsPerPage = 132,
              int16_t linesPerPage = 60) {
  ConfigSettings config;
  config.columnsPerPage = columnsPerPage;
  config.linesPerPage = linesPerPage;
  DirectoryRecord record = stamped();
  return printListing(
      config, '1', kind,
      MatrixRef{.name = makeName("I"), .values = v.data(), .rows = rows, .cols = cols, .record = &record});
}

TEST(PrintListing, IdentityByRowsLeavesOutTrailingZeros) {
  // Zeros after the last nonzero of a row are left out; those before it stay, so that a value's
  // column can be counted from the index at the start of its line.
  EXPECT_EQ(listing(PrintKind::Row, 3, 3, kIdentity),
            (Lines{kHeader, "", "    ROW     1", "", "     1  1.0000D+00",     //
                   "", "    ROW     2", "", "     1  0.0000D+00  1.0000D+00",  //
                   "", "    ROW     3", "", "     1  0.0000D+00  0.0000D+00  1.0000D+00"}));
}

TEST(PrintListing, IdentityInFullAndANullColumn) {
  EXPECT_EQ(listing(PrintKind::Full, 3, 3, kIdentity),
            (Lines{kHeader, "", " COLUMN     1", "", "     1  1.0000D+00  0.0000D+00  0.0000D+00",  //
                   "", " COLUMN     2", "", "     1  0.0000D+00  1.0000D+00  0.0000D+00",           //
                   "", " COLUMN     3", "", "     1  0.0000D+00  0.0000D+00  1.0000D+00"}));
  // A column of zeros gets NULL in its heading and no data lines, even in the full listing, which
  // otherwise prints its zeros.
  for (const PrintKind kind : {PrintKind::Column, PrintKind::Full}) {
    EXPECT_EQ(listing(kind, 2, 2, {1, -2, 0, 0}),
              (Lines{kHeader, "", " COLUMN     1", "", "     1  1.0000D+00 -2.0000D+00",  //
                     "", " COLUMN     2  NULL", ""}));
  }
}

TEST(PrintListing, ZeroSkippingStretchesTwoValuesALine) {
  struct Case {
    std::vector<double> row;
    Lines data;
  } cases[] = {
      {{0, 5, 0, 0, 7}, {"     1  0.0000D+00  5.0000D+00", "     5  7.0000D+00"}},
      {{0, 0, 0, 7}, {"     1  0.0000D+00", "     4  7.0000D+00"}},
      {{3, 0, 0, 4, 0, 6, 0, 0}, {"     1  3.0000D+00", "     4  4.0000D+00", "     6  6.0000D+00"}},
  };
  // At 40 columns a line holds an index of 6 characters and two values of 12. The first line
  // starts at 1 even on a zero, later ones at the next nonzero: 3 0 0 4 0 6 0 0 gives lines at 1,
  // 4 and 6, each without the zero that follows.
  for (const Case& c : cases) {
    const auto n = static_cast<int16_t>(c.row.size());
    Lines expected{kHeader, "", "    ROW     1", ""};
    expected.insert(expected.end(), c.data.begin(), c.data.end());
    EXPECT_EQ(listing(PrintKind::Row, 1, n, c.row, 40), expected);
  }
}

TEST(PrintListing, PagesBreakOnlyBetweenBlocks) {
  // Ten lines a page, two values a line: column 1 runs to 16 lines, and column 2 starts a page.
  const Lines out = listing(PrintKind::Full, 24, 2, std::vector<double>(48, 1.0), 40, 10);
  // Header, three heading lines and 24 / 2 = 12 data lines make 16 for each column. A block is not
  // split, although the page is set to 10 lines.
  ASSERT_EQ(out.size(), 32u);
  for (size_t k = 0; k < out.size(); ++k) EXPECT_EQ(out[k].rfind('1', 0) == 0, k == 0 || k == 16) << k;
  EXPECT_EQ(out[15], "    23  1.0000D+00  1.0000D+00");
  EXPECT_EQ(out[18], " COLUMN     2");
  // Blocks that fit share a page: a header, then two blocks of four lines.
  const Lines rows = listing(PrintKind::Row, 3, 1, {1, 2, 3}, 132, 10);
  // Header and two blocks take 1 + 4 + 4 = 9 lines; a third would make 13, over the limit of 10,
  // so a second header follows at index 9.
  EXPECT_EQ(rows[0], kHeader);
  EXPECT_EQ(rows[9], kHeader);
  EXPECT_EQ(rows.size(), 14u);
}

// Page headers are the only lines that start with the form-feed character 1.
int pagesIn(const std::string& file) {
  int pages = file.rfind('1', 0) == 0 ? 1 : 0;
  for (size_t at = file.find("\n1"); at != std::string::npos; at = file.find("\n1", at + 1)) ++pages;
  return pages;
}

TEST(PrintModule, AppendsWithinARunAndReplacesInTheNext) {
  // Outlives both benches, each of which stands for one run on the same directory.
  test::TempDir dir;
  {
    test::TestBench t;
    t.wb.workDir = dir.path();
    test::startProblem(t);
    const int16_t slot = test::addMatrix(t, "I", 3, 3, kIdentity);
    printModule(t.wb, 1, matrixRef(t.wb.store, slot));
    const std::string first = dir.read("ABC.OUT");
    EXPECT_EQ(first.substr(first.size() - 44), "\n     1  0.0000D+00  0.0000D+00  1.0000D+00\n");
    EXPECT_EQ(t.wb.problem.fileFlags[3], 'Y');
    printModule(t.wb, 3, matrixRef(t.wb.store, slot));
    EXPECT_EQ(pagesIn(dir.read("ABC.OUT")), 2);
    EXPECT_EQ(dir.read("ABC.OUT").substr(0, first.size()), first);
  }
  test::TestBench t;
  t.wb.workDir = dir.path();
  test::startProblem(t);
  // The flag is carried over from the first run, yet the next print replaces the file.
  ASSERT_EQ(t.wb.problem.fileFlags[3], 'Y');
  DirectoryRecord r = stamped();
  std::vector<double> one = {4.0};
  EXPECT_TRUE(printMatrix(t.wb, PrintKind::Row,
                          MatrixRef{.name = makeName("X"), .values = one.data(), .rows = 1, .cols = 1, .record = &r}));
  EXPECT_EQ(dir.read("ABC.OUT"),
            "1   MATRIX : X           DATE : 12/21/87    TIME : 10:30:00\n\n    ROW     1\n\n"
            "     1  4.0000D+00\n");
}

TEST(PrintModule, QuitWithDeleteRemovesAListingOfThisRun) {
  test::TestBench t;
  test::startProblem(t);
  std::vector<double> one = {4.0};
  DirectoryRecord r = stamped();
  ASSERT_TRUE(printMatrix(t.wb, PrintKind::Row,
                          MatrixRef{.name = makeName("X"), .values = one.data(), .rows = 1, .cols = 1, .record = &r}));
  ASSERT_TRUE(t.dir.exists("ABC.OUT"));
  t.console.type("yes\r").type("Yes\r");
  ASSERT_TRUE(quitModule(t.wb));
  EXPECT_FALSE(t.dir.exists("ABC.OUT"));
}

TEST(PrintModule, AFileThatCannotBeWrittenIsReported) {
  test::TestBench t;
  test::startProblem(t);
  // A directory under the listing's name makes opening the file fail whatever the user's
  // permissions.
  std::filesystem::create_directory(t.dir.path() / "ABC.OUT");
  std::vector<double> one = {4.0};
  DirectoryRecord r = stamped();
  EXPECT_FALSE(printMatrix(t.wb, PrintKind::Full,
                           MatrixRef{.name = makeName("X"), .values = one.data(), .rows = 1, .cols = 1, .record = &r}));
  // The message is looked for in the screens saved at pauses, because it need not remain after the
  // call.
  ASSERT_EQ(t.console.screensAtSleeps().size(), 1u);
  EXPECT_EQ(MemoryConsole::rowOf(t.console.screensAtSleeps()[0], 24).substr(0, 21), "Cannot write ABC.OUT:");
  EXPECT_EQ(t.wb.problem.fileFlags[3], 'N');
  EXPECT_EQ(t.wb.store.state.printFileStarted, 0);
}

}  // namespace
}  // namespace zv
