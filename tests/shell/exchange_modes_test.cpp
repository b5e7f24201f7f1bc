/*
 * Runs the program's modes without a terminal (export, import, list and picture) against a
 * temporary directory and checks the exit status, the output streams and the files left behind. A
 * test first puts a problem or its files in the directory, then starts one ShellRun per command
 * line there; the directory is what the runs share. Snapshots taken with filesOf before and after
 * show that refused or failed runs change nothing, and keptValues reopens a problem to read what
 * an import stored.
 */
#include "shell/exchange_modes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless_console.h"
#include "platform/memory_console.h"
#include "platform/problem_lock.h"
#include "shell/batch_run.h"
#include "shell/quit_module.h"
#include "shell/start_up.h"
#include "store/matrix_directory.h"
#include "store/residency.h"
#include "support/store_fixtures.h"
#include "support/test_bench.h"
#include "workbench/workbench.h"

namespace zv {
namespace {

// One program run without a terminal on the directory: the command line, and `input` as its
// standard input.
struct ShellRun {
  std::ostringstream out, err;
  // Stays -1 when the command line does not parse, which matches no status the tests expect.
  int status = -1;

  ShellRun(const std::filesystem::path& dir, const std::vector<std::string_view>& args, const std::string& input = "") {
    const ProgramOptions options = parseProgramOptions(args);
    // A command line that does not parse is a mistake in the test itself, because the refusals
    // tested below are those that runShellMode reports after a successful parse.
    if (options.mode == ProgramMode::UsageError) {
      ADD_FAILURE() << options.error;
      return;
    }
    std::istringstream in(input);
    HeadlessConsole console(err, &out);
    // The console and workbench end with this constructor, so each run is over before the next one
    // starts, and only the streams and the status outlive it.
    Workbench wb(console, dir);
    wb.poolSizeAsked = options.poolSize;
    status = runShellMode(wb, options, in, out, err);
  }
};

std::string shown(const std::vector<std::string_view>& args) {
  std::string s;
  for (const std::string_view a : args) s += std::string(s.empty() ? "" : " ") + std::string(a);
  return s;
}

// Every file of the directory with its bytes, hidden ones included.
std::map<std::string, std::string> filesOf(const test::TempDir& dir) {
  std::map<std::string, std::string> files;
  // Subdirectories are skipped, so the directory dir.wks that one test makes does not show here.
  // Comparing two such maps catches a file that was added, removed or altered.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    if (entry.is_regular_file()) files[entry.path().filename().string()] = dir.read(entry.path().filename().string());
  return files;
}

// The values of matrix `name` of problem `pid` as a new start of the program finds them.
std::vector<double> keptValues(const test::TempDir& dir, const std::string& pid, const std::string& name) {
  MemoryConsole console;
  Workbench wb(console, dir.path());
  console.type(pid + "\r");
  startUp(wb);
  int16_t slot = 0;
  std::vector<double> values;
  // A matrix that is missing or will not load leaves the vector empty, and the caller's comparison
  // then fails.
  if (findMatrix(wb, makeName(name), slot) && bringIntoMemory(wb, slot, false) == LoadResult::Ok) {
    const DirectoryRecord& r = wb.store.directory.record(slot);
    values.assign(wb.store.pool.ptr(r.poolIndex), wb.store.pool.ptr(r.poolIndex) + r.size);
  }
  // Tests start further runs on the same problem, which would be refused while this lock is held.
  wb.problemLock.release();
  return values;
}

const std::vector<double> kK = {1.5, -2.0, 0.0, 1e-300, 3.25, 7.0};  // 2 x 3
const std::vector<double> kJ = {9.0, 8.0};                           // 1 x 2

// Problem ABC kept in the bench's directory: K (2 x 3) and J (1 x 2).
void keepAbc(test::TestBench& t) {
  test::startProblem(t);
  test::addMatrix(t, "K", 2, 3, kK);
  test::addMatrix(t, "J", 1, 2, kJ);
  // The run has to end here: t.wb lives on through the test, and while it held the lock a later
  // ShellRun on ABC would be refused. A failed ASSERT leaves only this helper, not the calling
  // test.
  ASSERT_TRUE(keepAndEndRun(t.wb));
}

TEST(ExchangeModes, ExportWritesAFileOrStandardOutputAndChangesNothingOfTheProblem) {
  test::TestBench t;
  keepAbc(t);
  const auto before = filesOf(t.dir);
  struct Case {
    const char* file;
    const char* word;
  } cases[] = {{"k.wks", "wks"}, {"k.dmi", "dmi"}, {"K.FEM", "femdeck"}, {"k.qel", "qel"}};
  for (const Case& c : cases) {
    // The file's ending picks the format here, K.FEM in capitals included, and the lower-case abc
    // and k find ABC and K.
    const ShellRun toFile(t.dir.path(), {"--export", "abc", "k", c.file});
    EXPECT_EQ(toFile.status, batch_status::Ran) << c.file;
    EXPECT_EQ(toFile.err.str(), "") << c.file;
    EXPECT_EQ(toFile.out.str(), "") << c.file;
    const std::string written = t.dir.read(c.file);
    EXPECT_FALSE(written.empty()) << c.file;
    const ShellRun toOutput(t.dir.path(), {"--export", "ABC", "K", "-", "--format", c.word});
    EXPECT_EQ(toOutput.status, batch_status::Ran) << c.word;
    EXPECT_EQ(toOutput.out.str(), written) << c.word;
    std::filesystem::remove(t.dir.path() / c.file);
  }
  // The card deck names its matrix; nothing of the problem was touched, not even its lock.
  EXPECT_EQ(ShellRun(t.dir.path(), {"--export", "abc", "k", "-", "--format=femdeck"}).out.str().substr(32, 8),
            "K       ");
  EXPECT_EQ(filesOf(t.dir), before);
}

TEST(ExchangeModes, ImportMakesOrReplacesTheMatrixAndKeepsTheProblem) {
  test::TestBench t;
  keepAbc(t);
  ASSERT_EQ(ShellRun(t.dir.path(), {"--export", "abc", "k", "k.wks"}).status, batch_status::Ran);
  ASSERT_EQ(ShellRun(t.dir.path(), {"--export", "abc", "j", "j.fem"}).status, batch_status::Ran);

  // A problem that does not exist yet is made.
  ShellRun fresh(t.dir.path(), {"--import", "xyz", "m", "k.wks"});
  EXPECT_EQ(fresh.status, batch_status::Ran);
  EXPECT_EQ(fresh.err.str(), "");
  EXPECT_TRUE(t.dir.exists("XYZ.RST"));
  EXPECT_TRUE(t.dir.exists("M.XYZ"));
  EXPECT_FALSE(t.dir.exists("XYZ.LCK"));
  EXPECT_EQ(keptValues(t.dir, "xyz", "M"), kK);

  // Standard input, spooled; and a card deck's first matrix under the name asked for.
  EXPECT_EQ(ShellRun(t.dir.path(), {"--import", "abc", "s", "-", "--format", "wks"}, t.dir.read("k.wks")).status,
            batch_status::Ran);
  EXPECT_EQ(keptValues(t.dir, "abc", "S"), kK);
  // Export takes femdeck from the name j.fem, but import does not, so the format is given. The
  // deck holds J, 1 x 2, and replaces K, 2 x 3, whose kept size drops from 6 values to 2.
  EXPECT_EQ(ShellRun(t.dir.path(), {"--import", "abc", "k", "j.fem", "--format", "femdeck"}).status, batch_status::Ran);
  EXPECT_EQ(keptValues(t.dir, "abc", "K"), kJ);
  EXPECT_EQ(keptValues(t.dir, "abc", "J"), kJ);

  // A file that does not read replaces nothing, and makes no problem that did not exist.
  t.dir.write("bad.wks", "not a worksheet");
  // Taken after bad.wks is written, so that file belongs to the expected state. ABC exists and NEW
  // does not, yet both imports must leave the same directory.
  const auto before = filesOf(t.dir);
  for (const char* pid : {"abc", "new"}) {
    ShellRun failed(t.dir.path(), {"--import", pid, "k", "bad.wks"});
    EXPECT_EQ(failed.status, batch_status::Failed) << pid;
    EXPECT_EQ(failed.err.str(), "*** ERROR 257\nUNRECOGNIZED LOTUS-123 FILE\n") << pid;
    EXPECT_EQ(filesOf(t.dir), before) << pid;
  }
}

TEST(ExchangeModes, ListShowsEveryMatrixInNameOrderAsTheDisplayModuleDoes) {
  test::TestBench t;
  test::startProblem(t);
  const int16_t z = test::addMatrix(t, "ZETA", 3, 3, {1, 2, 3, 2, 5, 6, 3, 6, 9});
  const int16_t a = test::addMatrix(t, "A1", 2, 3, kK);
  // Stamps pack two decimal digits to a part: 123187 is month 12, day 31, year 87, and 235907 is
  // 23:59:07. In 10203 the leading zero is lost in the number, and the listing pads it back to
  // 01/02/03.
  t.wb.store.directory.record(z).dateStamp = 123187;
  t.wb.store.directory.record(z).timeStamp = 235907;
  t.wb.store.directory.record(a).dateStamp = 10203;
  t.wb.store.directory.record(a).timeStamp = 40506;
  // The stamps are set before the keep, since the listing run has to find them in the directory.
  // ZETA was added first, so its place after A1 comes from sorting by name.
  ASSERT_TRUE(keepAndEndRun(t.wb));
  ShellRun list(t.dir.path(), {"--list", "abc"});
  EXPECT_EQ(list.status, batch_status::Ran);
  EXPECT_EQ(list.err.str(), "");
  EXPECT_EQ(list.out.str(),
            "A1           2     3  1  01/02/03  04:05:06\n"
            "ZETA         3     3  3  12/31/87  23:59:07\n");

  // A problem of only a command file has no matrices to list.
  t.dir.write("PQ.CMD", "X = 1\n");
  // PQ.CMD alone is enough for the problem to exist, so the status is Ran with no output; an
  // identification without such files is refused, as with XYZ in the next test.
  ShellRun empty(t.dir.path(), {"--list", "pq"});
  EXPECT_EQ(empty.status, batch_status::Ran);
  EXPECT_EQ(empty.out.str(), "");
  EXPECT_EQ(empty.err.str(), "");
}

// What cannot be done is refused with its status and reason, and leaves every file as it was:
// no matrix, restart or lock file of a problem is made, changed or left behind.
TEST(ExchangeModes, RefusalsAndFailuresTellWhyAndChangeNothing) {
  test::TestBench t;
  keepAbc(t);
  const std::string matrixFile = t.dir.read("K.ABC");
  // The bytes of K's matrix file under two other names: export and picture must recognize the
  // contents, as neither name points to a problem.
  t.dir.write("other.wks", matrixFile);
  t.dir.write("other.png", matrixFile);
  std::filesystem::create_directory(t.dir.path() / "dir.wks");
  const auto before = filesOf(t.dir);
  const std::string holds = ": FILE HOLDS A MATRIX OF A PROBLEM, NOT REPLACED\n";
  struct Case {
    std::vector<std::string_view> args;
    // 2 for a request that is refused, 1 for a transfer whose file cannot be read or written.
    int status;
    std::string err;
  } cases[] = {
      {{"--export", "abc", "nope", "n.wks"}, 2, "zebvora: problem ABC has no matrix NOPE\n"},
      {{"--picture", "abc", "nope", "n.png"}, 2, "zebvora: problem ABC has no matrix NOPE\n"},
      {{"--export", "xyz", "k", "n.wks"}, 2, "zebvora: there is no problem XYZ in this directory\n"},
      {{"--picture", "xyz", "k", "n.png"}, 2, "zebvora: there is no problem XYZ in this directory\n"},
      {{"--list", "xyz"}, 2, "zebvora: there is no problem XYZ in this directory\n"},
      {{"--export", "abcd", "k", "n.wks"}, 2, "zebvora: a problem identification has 1 to 3 characters\n"},
      {{"--list", "rst"}, 2, "zebvora: PID RST is reserved for the program's own files\n"},
      {{"--export", "abc", "k.1", "n.wks"},
       2,
       "zebvora: matrix name k.1: a matrix name may not hold blanks, dots, slashes, percent signs or controls\n"},
      {{"--export", "abc", "ninechars", "n.wks"},
       2,
       "zebvora: matrix name ninechars: a matrix name has 1 to 8 characters\n"},
      {{"--import", "abc", "m$101", "other.wks"},
       2,
       "zebvora: matrix name m$101: the command language keeps this name for its scratch matrices\n"},
      {{"--export", "abc", "k", "k.txt"},
       2,
       "zebvora: k.txt: no format is known from this name; name the file .mtx, .csv, .wks, .dmi, .fem or .qel, or give "
       "--format mtx|csv|wks|dmi|femdeck|qel\n"},
      {{"--export", "abc", "k", "-"}, 2, "zebvora: standard output needs --format mtx|csv|wks|dmi|femdeck|qel\n"},
      {{"--import", "abc", "k", "-"}, 2, "zebvora: standard input needs --format mtx|csv|wks|femdeck|qel\n"},
      {{"--import", "abc", "k", "d.fem"},
       2,
       "zebvora: d.fem: no format is known from this name; name the file .mtx, .csv or .wks, or give --format "
       "mtx|csv|wks|femdeck|qel\n"},
      {{"--import", "abc", "k", "d.dmi", "--format", "dmi"},
       2,
       "zebvora: --format dmi: such files are not read; the formats read are mtx, csv, wks, femdeck and qel\n"},
      {{"--picture", "abc", "k", "k.pn"}, 2, "zebvora: k.pn: the name of a picture ends in .png\n"},
      // Files of a problem, under their own names or any other, are not replaced.
      {{"--export", "abc", "k", "K.ABC", "--format", "wks"}, 2, "zebvora: K.ABC" + holds},
      {{"--export", "abc", "k", "ABC.RST", "--format", "femdeck"}, 2, "zebvora: ABC.RST" + holds},
      {{"--export", "abc", "j", "other.wks"}, 2, "zebvora: other.wks" + holds},
      {{"--picture", "abc", "k", "other.png"}, 2, "zebvora: other.png" + holds},
      // Files that cannot be had: the transfer fails.
      {{"--import", "abc", "k", "none.wks"}, 1, "zebvora: none.wks: no such file\n"},
      {{"--import", "abc", "k", "dir.wks"}, 1, "zebvora: dir.wks: Is a directory\n"},
      {{"--export", "abc", "k", "no/k.wks"}, 1, "zebvora: no/k.wks: cannot be written: No such file or directory\n"},
      {{"--export", "abc", "k", "dir.wks"}, 1, "zebvora: dir.wks: cannot be written: Is a directory\n"},
      {{"--picture", "abc", "k", "no/k.png"}, 1, "zebvora: no/k.png: cannot be written: No such file or directory\n"},
  };
  for (const Case& c : cases) {
    ShellRun run(t.dir.path(), c.args);
    EXPECT_EQ(run.status, c.status) << shown(c.args);
    EXPECT_EQ(run.err.str(), c.err) << shown(c.args);
    EXPECT_EQ(run.out.str(), "") << shown(c.args);
    // The snapshot is taken once, so damage done by one case also shows in the cases after it;
    // look at the first failure.
    EXPECT_EQ(filesOf(t.dir), before) << shown(c.args);
  }
}

// A matrix a format cannot hold is refused with the format's reason, and no file is written.
TEST(ExchangeModes, AMatrixTheFormatCannotHoldIsRefusedWithItsReason) {
  test::TestBench t;
  test::startProblem(t);
  // One row of 300 values passes the worksheet's limit of 256 columns.
  test::addMatrix(t, "W", 1, 300, std::vector<double>(300, 1.0));
  test::addMatrix(t, "H", 1, 1, {1.0e38});
  ASSERT_TRUE(keepAndEndRun(t.wb));
  const auto before = filesOf(t.dir);
  struct Case {
    std::vector<std::string_view> args;
    std::string err;
  } cases[] = {
      {{"--export", "abc", "w", "w.wks"}, "zebvora: matrix W: LOTUS HOLDS AT MOST 2048 ROWS AND 256 COLUMNS\n"},
      {{"--export", "abc", "h", "h.dmi"}, "zebvora: matrix H: TERMS EXCEED OUTPUT LIMITS\n"},
  };
  for (const Case& c : cases) {
    ShellRun run(t.dir.path(), c.args);
    // These matrices exist and the names are fine, so the status is that of a failed transfer, not
    // a refused request.
    EXPECT_EQ(run.status, 1) << shown(c.args);
    EXPECT_EQ(run.err.str(), c.err) << shown(c.args);
    EXPECT_EQ(filesOf(t.dir), before) << shown(c.args);
  }
}

TEST(ExchangeModes, AProblemOpenInAnotherProgramIsRefusedByEveryMode) {
  test::TestBench t;
  keepAbc(t);
  // Made before the lock is taken, because the import below needs a source file and this export
  // would itself be refused afterwards.
  ASSERT_EQ(ShellRun(t.dir.path(), {"--export", "abc", "k", "k.wks"}).status, batch_status::Ran);
  ProblemLock other;
  std::string error;
  ASSERT_EQ(other.acquire(t.dir.path() / "ABC.LCK", error), ProblemLock::Status::Held);
  // Taken with the lock held, so ABC.LCK is in the snapshot and a refused run that deleted it
  // would be caught. The lock has to stay held through the loop, so other is declared outside it.
  const auto before = filesOf(t.dir);
  const std::vector<std::string_view> modes[] = {{"--import", "abc", "n", "k.wks"},
                                                 {"--export", "abc", "k", "n.wks"},
                                                 {"--list", "abc"},
                                                 {"--picture", "abc", "k", "n.png"}};
  for (const auto& args : modes) {
    ShellRun run(t.dir.path(), args);
    EXPECT_EQ(run.status, batch_status::Usage) << shown(args);
    EXPECT_EQ(run.err.str(), "Problem ABC is open in another ZEB/vora\n") << shown(args);
    EXPECT_EQ(filesOf(t.dir), before) << shown(args);
  }
}

// A matrix larger than this start's pool gives its matrices stays on disk, for export and
// picture alike, and a file whose matrix does not fit is not read.
TEST(ExchangeModes, AMatrixThatDoesNotFitThePoolFailsTheTransfer) {
  test::TestBench t;
  // Asked for before the problem starts, so that 70 x 70 = 4900 values fit and the size is kept
  // with the problem.
  t.wb.poolSizeAsked = 10000;
  test::startProblem(t);
  test::addMatrix(t, "BIG", 70, 70, std::vector<double>(4900, 0.5));
  ASSERT_TRUE(keepAndEndRun(t.wb));
  // The remembered pool holds it.
  ASSERT_EQ(ShellRun(t.dir.path(), {"--export", "abc", "big", "big.wks"}).status, batch_status::Ran);
  const auto before = filesOf(t.dir);
  // A pool of 5000 is larger than 4900, yet the matrix does not fit, so not the whole pool is open
  // to matrices.
  for (const std::string_view mode : {"--export", "--picture"}) {
    ShellRun run(t.dir.path(), {mode, "abc", "big", mode == "--export" ? "b.wks" : "b.png", "--pool", "5000"});
    EXPECT_EQ(run.status, batch_status::Failed) << mode;
    EXPECT_EQ(run.err.str(), "Matrix BIG needs 4900 values, more than the pool holds; not loaded\n") << mode;
    EXPECT_EQ(filesOf(t.dir), before) << mode;
  }
  // NEW has no remembered pool and none is asked for, so the default applies, and it cannot take
  // 4900 values either.
  ShellRun run(t.dir.path(), {"--import", "new", "big", "big.wks"});
  EXPECT_EQ(run.status, batch_status::Failed);
  EXPECT_EQ(run.err.str(), "*** ERROR 254\nINSUFFICIENT MEMORY CAPACITY AVAIALABLE FOR MATRIX\n");
  EXPECT_EQ(filesOf(t.dir), before);
}

// A restart record that gives a matrix no shape, beside a file that cannot tell it: the matrix
// has no values to write or draw.
TEST(ExchangeModes, AMatrixWithoutValuesIsAUsageError) {
  test::TempDir dir;
  DirectoryRecord none;
  // The record says the values are on file, which leaves E.ABC as the place to learn the shape;
  // the text written there is no matrix file.
  none.fileState = file_state::OnFile;
  const auto encoded = none.encode();
  // Four 16-bit settings in the order letter, background, lines, columns, then the form feed
  // character: 4 x 2 + 1 = 9 bytes. The matrix count of 1 follows as a record of its own, then the
  // name padded to 8 characters and its directory record.
  const std::string settings = test::le16(7) + test::le16(0) + test::le16(60) + test::le16(132) + "1";
  dir.write("ABC.RST",
            test::records({settings, test::le16(1), "E       " + std::string(encoded.begin(), encoded.end())}));
  dir.write("E.ABC", "no matrix file");
  for (const std::string_view mode : {"--export", "--picture"}) {
    ShellRun run(dir.path(), {mode, "abc", "e", mode == "--export" ? "e.wks" : "e.png"});
    EXPECT_EQ(run.status, batch_status::Usage) << mode;
    EXPECT_EQ(run.err.str(), "zebvora: matrix E of problem ABC has no values\n") << mode;
    EXPECT_FALSE(dir.exists("e.wks") || dir.exists("e.png")) << mode;
  }
}

TEST(ExchangeModes, PictureWritesEitherMapAsAPngFile) {
  test::TestBench t;
  keepAbc(t);
  const auto before = filesOf(t.dir);
  ShellRun magnitude(t.dir.path(), {"--picture", "abc", "k", "k.PNG"});
  ShellRun population(t.dir.path(), {"--picture", "abc", "k", "p.png", "--map=population"});
  // Pointers, because an initializer list copies its elements and the string streams in ShellRun
  // cannot be copied.
  for (const ShellRun* run : {&magnitude, &population}) {
    EXPECT_EQ(run->status, batch_status::Ran);
    EXPECT_EQ(run->err.str(), "");
  }
  const std::string k = t.dir.read("k.PNG");
  const std::string p = t.dir.read("p.png");
  // The eight bytes that open every PNG file.
  EXPECT_EQ(k.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(p.substr(0, 8), "\x89PNG\r\n\x1a\n");
  // No map is named for k.PNG, so a difference shows that --map reaches the drawing.
  EXPECT_NE(k, p);
  auto after = filesOf(t.dir);
  after.erase("k.PNG");
  after.erase("p.png");
  EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace zv
