/*
 * Puts genuine, renamed, hand-built and unreadable entries in a directory and checks that
 * readsAsMatrixOrRestartFile goes by the records inside, not the name.
 */
#include "store/problem_data_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "store/keep_journal.h"
#include "support/store_fixtures.h"

namespace zv {
namespace {

TEST(ProblemDataFile, MatrixAndRestartFilesAreKnownByTheirRecordsWhateverTheirNames) {
  test::TestBench t;
  test::startProblem(t);
  test::addMatrix(t, "K", 2, 2, {4, 1, 1, 3});
  ASSERT_TRUE(keepProblemFiles(t.wb));
  // The hand-built restart files below share this first record, so what follows it decides their
  // answers.
  const std::string settings = test::le16(7) + test::le16(0) + test::le16(60) + test::le16(132) + "1";
  t.dir.write("k.csv", t.dir.read("K.ABC"));
  t.dir.write("r.png", t.dir.read("ABC.RST"));
  t.dir.write("empty.rst", test::records({settings, test::le16(0)}));
  t.dir.write("text.csv", "1,2\n3,4\n");
  t.dir.write("nothing", "");
  t.dir.write("only-name", test::records({"K       "}));
  // A count of 0 was accepted above; 101 is refused although the first record is the same.
  t.dir.write("too-many", test::records({settings, test::le16(101)}));
  t.dir.write("no-count", test::records({settings}));
  std::filesystem::create_directory(t.dir.path() / "dir");
  // Opening a FIFO for reading normally blocks until a writer comes, and none does here, so this
  // also checks that the call returns.
  ASSERT_EQ(mkfifo((t.dir.path() / "fifo").c_str(), 0600), 0);
  struct Case {
    const char* file;
    bool holds;
  } cases[] = {
      {"K.ABC", true},     {"ABC.RST", true},  {"k.csv", true},      {"r.png", true},     {"empty.rst", true},
      {"text.csv", false}, {"nothing", false}, {"only-name", false}, {"too-many", false}, {"no-count", false},
      {"dir", false},      {"fifo", false},    {"missing", false},
  };
  for (const Case& c : cases) EXPECT_EQ(readsAsMatrixOrRestartFile(t.dir.path() / c.file), c.holds) << c.file;
}

}  // namespace
}  // namespace zv
