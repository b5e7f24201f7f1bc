// A problem's files across runs: what quit writes or deletes, and what the next start-up makes
// of the working directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "shell/main_program.h"
#include "shell/quit_module.h"
#include "shell/start_up.h"
#include "store/matrix_file.h"
#include "store/residency.h"
#include "support/store_fixtures.h"

namespace zv {
namespace {

using test::le16;
using test::le32;
using test::records;

// One run after another in the same working directory.
class ProblemFilesTest : public ::testing::Test {
 protected:
  // Declared ahead of run because members are initialised in this order, and the initialiser of
  // run calls newRun, which reads dir.path().
  test::TempDir dir;
  std::unique_ptr<test::TestBench> run = newRun();

  // Gives a bench of its own over the shared directory, so what one run knows of another comes
  // from files. In run = newRun() the new bench is built before the old one is destroyed;
  // startProblem comes after that.
  std::unique_ptr<test::TestBench> newRun() {
    auto t = std::make_unique<test::TestBench>();
    t->wb.workDir = dir.path();
    return t;
  }
  // The n answers the question whether to delete the problem. The ASSERT leaves this helper alone,
  // so a test goes on after a failed quit.
  void quitKeeping() {
    run->console.type("n\r");
    ASSERT_TRUE(quitModule(run->wb));
  }
  // Slots count from 1, so the loop includes matrixCount itself. The names come in slot order, and
  // the tests compare that order too.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (int16_t s = 1; s <= run->wb.store.state.matrixCount; ++s)
      out.emplace_back(shortName(run->wb.store.directory.slot(s).name));
    return out;
  }
  // Reads the screen that stood at the last wait. There must have been one, since back() on an
  // empty list is undefined. The cut at 60 columns is why expected notes are padded with blanks or
  // stop in mid-word.
  std::string noteRow(int r) const {
    return MemoryConsole::rowOf(run->console.screensAtSleeps().back(), r).substr(0, 60);
  }
  // A 1 x 1 matrix holding 2.5, with date stamp 10187, one used term and form 3. The caller pads
  // storedName to eight characters; it may differ from the name of the file the bytes are put in.
  static std::string matrixFile(const std::string& storedName) {
    return records({storedName, le32(10187) + le32(120000) + le32(1) + le16(1) + le16(1) + le16(3),
                    le16(1) + le16(1) + le16(1), test::leDouble(2.5), std::string(6, '\0')});
  }
};

TEST_F(ProblemFilesTest, QuitKeepsEverythingAndTheNextRunFindsIt) {
  test::startProblem(*run);
  test::addMatrix(*run, "A", 2, 2, {1, 2, 2, 1});
  const int16_t b = test::addMatrix(*run, "B", 3, 1, {0, 5, 0});
  test::addMatrix(*run, "C", 1, 1, {7});
  // B is on file already; a newer stamp in memory reaches only the restart file.
  MatrixSlot& bs = run->wb.store.directory.slot(b);
  ASSERT_TRUE(writeMatrixFile(run->wb, bs.name, bs.record, run->wb.store.pool.ptr(bs.record.poolIndex), 3, 1));
  bs.record.dateStamp = 10203;
  quitKeeping();

  const std::string rst = dir.read("ABC.RST");
  // Each record has its length in four bytes before and after it, hence the + 8. Nine bytes of
  // settings, a two-byte count and three matrix records of 40 give 17 + 10 + 144 = 171.
  ASSERT_EQ(rst.size(), (9u + 8) + (2 + 8) + 3 * (40 + 8));
  EXPECT_EQ(rst.substr(0, 4 + 9 + 4), le32(9) + le16(7) + le16(0) + le16(60) + le16(132) + "1" + le32(9));
  EXPECT_EQ(rst.substr(17, 10), le32(2) + le16(3) + le32(2));
  // The first matrix record starts at 17 + 10 = 27, and its name follows the four length bytes, at
  // 31.
  EXPECT_EQ(rst.substr(31, 8), "A       ");
  for (const char* f : {"A.ABC", "B.ABC", "C.ABC"}) EXPECT_TRUE(dir.exists(f)) << f;

  run = newRun();
  test::startProblem(*run);
  EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "C"}));
  const DirectoryRecord& rb = run->wb.store.directory.record(2);
  // B.ABC was written before the stamp was changed, so 10203 can only have come from the restart
  // record: where both exist and agree on the shape, the record's stamp wins.
  EXPECT_EQ(rb.dateStamp, 10203);
  // Start-up reads no values into the pool. A matrix on file has pool index 0 until
  // bringIntoMemory gives it a place.
  EXPECT_EQ(rb.poolIndex, 0);
  EXPECT_EQ(rb.fileState, file_state::OnFile);
  EXPECT_EQ(rb.size, 3);
  EXPECT_EQ(run->wb.problem.fileFlags[0], 'Y');
  EXPECT_TRUE(run->console.screensAtSleeps().empty());  // nothing to report, no wait
}

TEST_F(ProblemFilesTest, RestartRecordsWithoutTheirFileAreDroppedWithAMessage) {
  test::startProblem(*run);
  for (const char* n : {"X", "Y", "Z"}) test::addMatrix(*run, n, 1, 1, {1});
  quitKeeping();
  // The restart file still lists X, so the next start meets a record with no file behind it.
  std::filesystem::remove(dir.path() / "X.ABC");

  run = newRun();
  test::startProblem(*run);
  // Y and Z move up to slots 1 and 2; a dropped record leaves no gap.
  EXPECT_EQ(names(), (std::vector<std::string>{"Y", "Z"}));
  EXPECT_EQ(noteRow(5).substr(0, 55), "Matrix X        No longer in Directory, will be dropped");
  EXPECT_EQ(run->console.beeps(), 1);
  // The new bench's clock starts at 0, so 500 hundredths is the whole wait: five seconds for the
  // note.
  EXPECT_EQ(run->console.elapsedHundredths(), 500);
}

TEST_F(ProblemFilesTest, TheListingDecidesWhatBelongsToTheProblem) {
  dir.write("M$101.ABC", matrixFile("M$101   "));  // a scratch matrix of an earlier run
  dir.write("M$102.ABC", records({"M$102   "}));  // one cut short where its run was killed
  dir.write("K.ABC", matrixFile("K       "));
  dir.write("X.ABC", matrixFile("Y       "));  // holds another matrix: left alone
  dir.write("L.XYZ", matrixFile("L       "));  // another problem's
  // ABCD merely begins with the problem's id, and ABX.BAK below shares two letters with it.
  dir.write("ABCD.CMD", "");
  dir.write("ABC.OUT", "");
  dir.write("ABX.BAK", "");
  test::startProblem(*run);
  EXPECT_EQ(names(), (std::vector<std::string>{"K"}));
  EXPECT_FALSE(dir.exists("M$101.ABC"));
  EXPECT_FALSE(dir.exists("M$102.ABC"));
  EXPECT_TRUE(run->console.screensAtSleeps().empty()) << "nothing to report";
  EXPECT_TRUE(dir.exists("X.ABC"));
  EXPECT_EQ(std::string(run->wb.problem.fileFlags.data(), 10), "NYNYNNNNNN");
  // With no ABC.RST to go by, the stamp, shape and form are taken from the header inside K.ABC.
  const DirectoryRecord& k = run->wb.store.directory.record(1);
  EXPECT_EQ(k.dateStamp, 10187);
  EXPECT_EQ(k.size, 1);
  EXPECT_EQ(k.form, 3);
}

TEST_F(ProblemFilesTest, AShortProblemIdMatchesItsPaddedExtension) {
  dir.write("A.AB", matrixFile("A       "));
  test::startProblem(*run, "ab");
  // The id is padded to three characters in memory, but the file's extension is AB without the
  // blank, so the two must be matched with the padding left aside.
  EXPECT_EQ(run->wb.problem.pid(), "AB ");
  EXPECT_EQ(names(), (std::vector<std::string>{"A"}));
}

TEST_F(ProblemFilesTest, DamagedFilesAreReportedAndLeftOnDisk) {
  dir.write("A.ABC", matrixFile("A       "));
  // The name record is whole and the header after it is too short, so the note can name matrix B.
  // The bytes of C.ABC form no record at all, and its note can name just the file.
  dir.write("B.ABC", records({"B       ", "short"}));
  dir.write("C.ABC", "garbage");
  test::startProblem(*run);
  EXPECT_EQ(names(), (std::vector<std::string>{"A"}));
  EXPECT_EQ(noteRow(5), "File B.ABC is damaged; matrix B is left out                 ");
  EXPECT_EQ(noteRow(6), "File C.ABC cannot be read as a matrix; it is left out       ");
  EXPECT_EQ(dir.read("C.ABC"), "garbage");
  EXPECT_TRUE(dir.exists("B.ABC"));
}

// A file written under a larger pool is whole: a run whose pool cannot hold the matrix keeps it
// in its directory and restart file, says why it does not load it, and leaves its file alone.
TEST_F(ProblemFilesTest, AMatrixBeyondThisRunsPoolStaysOnDiskUntouched) {
  // Twice what the default pool of 5000 holds, and well within the 100000 asked for below.
  std::vector<double> values(10000);
  // The values repeat every 97 places while a column has 100, so neighbouring columns differ and a
  // shifted load would fail the comparison at the end.
  for (size_t k = 0; k < values.size(); ++k) values[k] = static_cast<double>(k % 97) - 40.0;
  run->wb.poolSizeAsked = 100000;
  test::startProblem(*run);
  test::addMatrix(*run, "BIG", 100, 100, values);
  test::addMatrix(*run, "S", 1, 1, {7});
  quitKeeping();
  const std::string bigFile = dir.read("BIG.ABC");

  run = newRun();
  // The size must be asked for: the first run's keep wrote 100000 into ABC.RST, and a start
  // without a request would take that size again and have room for BIG.
  run->wb.poolSizeAsked = kDefaultPoolSize;
  test::startProblem(*run);
  EXPECT_EQ(names(), (std::vector<std::string>{"BIG", "S"}));
  EXPECT_TRUE(run->console.screensAtSleeps().empty()) << "no note: the file is not damaged";
  // The load is refused for want of room, and the reason goes to row 24 rather than to the
  // start-up notes. S in slot 2 still loads, so the refusal does not spoil the pool for others.
  EXPECT_EQ(bringIntoMemory(run->wb, 1, false), LoadResult::ReadFailed);
  EXPECT_EQ(MemoryConsole::rowOf(run->console.screensAtSleeps().back(), 24).substr(0, 67),
            "Matrix BIG needs 10000 values, more than the pool holds; not loaded");
  EXPECT_EQ(bringIntoMemory(run->wb, 2, false), LoadResult::Ok);
  quitKeeping();
  EXPECT_EQ(dir.read("BIG.ABC"), bigFile);
  EXPECT_NE(dir.read("ABC.RST").find("BIG     "), std::string::npos);

  run = newRun();
  run->wb.poolSizeAsked = 100000;
  test::startProblem(*run);
  ASSERT_EQ(bringIntoMemory(run->wb, 1, false), LoadResult::Ok);
  const double* v = run->wb.store.pool.ptr(run->wb.store.directory.record(1).poolIndex);
  EXPECT_EQ(std::vector<double>(v, v + values.size()), values);
}

TEST_F(ProblemFilesTest, ADamagedRestartFileIsReportedOnceAndItsGoodPartUsed) {
  test::startProblem(*run);
  test::addMatrix(*run, "P", 1, 1, {1});
  test::addMatrix(*run, "Q", 1, 1, {1});
  run->wb.config.letterColour = 14;
  quitKeeping();
  const std::string rst = dir.read("ABC.RST");
  // Q's framed record is 48 bytes and the last in the file, so 28 of them remain. The settings and
  // the record of P before it stay whole.
  dir.write("ABC.RST", rst.substr(0, rst.size() - 20));  // the last record cut off

  run = newRun();
  test::startProblem(*run);
  // Q has lost its restart record but is found again through Q.ABC in the directory listing.
  EXPECT_EQ(names(), (std::vector<std::string>{"P", "Q"}));
  EXPECT_EQ(run->wb.config.letterColour, 14);
  EXPECT_EQ(noteRow(5), "Restart file ABC.RST is damaged; only its readable part is u");
  EXPECT_EQ(run->console.screensAtSleeps().size(), 1u);
}

TEST_F(ProblemFilesTest, AtMostOneHundredMatrixFilesAreTaken) {
  // The names run from M1000 to M1102. The first hundred in name order end at M1099, which leaves
  // three out.
  for (int k = 0; k < 103; ++k) {
    const std::string n = "M" + std::to_string(1000 + k);
    dir.write(n + ".ABC", matrixFile(n + "   "));
  }
  test::startProblem(*run);
  EXPECT_EQ(run->wb.store.state.matrixCount, 100);
  EXPECT_EQ(names().back(), "M1099");
  EXPECT_EQ(noteRow(5), "3 more matrix files of problem ABC are left out: a problem h");
  // A file left out of the directory stays on disk.
  EXPECT_TRUE(dir.exists("M1102.ABC"));
}

TEST_F(ProblemFilesTest, QuitWithYesTwiceDeletesEveryFileOfTheProblem) {
  dir.write("ABC.CMD", "X = 1\n");
  dir.write("ABC.OUT", "");
  dir.write("K.ABC", matrixFile("K       "));
  dir.write("OTHER.TXT", "kept");
  dir.write("G.ABC", matrixFile("G       "));
  test::startProblem(*run);
  // G deleted: its file would go at the next keep. N written out: its working file.
  ASSERT_TRUE(deleteMatrix(run->wb, 1));
  const int16_t n = test::addMatrix(*run, "N", 1, 1, {3});
  MatrixSlot& m = run->wb.store.directory.slot(n);
  ASSERT_TRUE(writeMatrixFile(run->wb, m.name, m.record, run->wb.store.pool.ptr(m.record.poolIndex), 1, 1));
  // Record 101 lies past the hundred slots for named matrices. Marking it as on file, together
  // with M$101.ABC, stands for a scratch matrix that had been written out.
  run->wb.store.directory.record(101).fileState = file_state::OnFile;
  dir.write("M$101.ABC", "");
  // Two questions are asked and both need a yes; the second answer shows that capitals do not
  // matter.
  run->console.type("yes\r").type("Yes\r");
  ASSERT_TRUE(quitModule(run->wb));
  // Nothing of the problem is left, its lock file included.
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) left.push_back(e.path().filename().string());
  EXPECT_EQ(left, (std::vector<std::string>{"OTHER.TXT"}));
}

TEST_F(ProblemFilesTest, AKeepSaysWhenTheLockFileWasRemovedAndGoesOn) {
  test::startProblem(*run);
  test::addMatrix(*run, "K", 1, 1, {1});
  ASSERT_TRUE(dir.exists("ABC.LCK"));
  std::filesystem::remove(dir.path() / "ABC.LCK");
  quitKeeping();
  ASSERT_FALSE(run->console.screensAtSleeps().empty());
  // The lock note is looked for on the first waiting screen, as the keep goes on after it and may
  // wait again.
  EXPECT_EQ(MemoryConsole::rowOf(run->console.screensAtSleeps().front(), 24).substr(0, 64),
            "ABC.LCK no longer locks problem ABC: another program may open it");
  EXPECT_TRUE(dir.exists("K.ABC"));
  EXPECT_TRUE(dir.exists("ABC.RST"));
}

TEST_F(ProblemFilesTest, AnswersOtherThanYesKeepTheProblem) {
  struct Case {
    const char* what;
    // A std::string and not a pointer, because the abort keys begin with a zero byte; the explicit
    // length of 2 keeps the byte and the '-' after it.
    std::string keys;
  } cases[] = {{"no", "n\r"}, {"yes then no", "y\rN\r"}, {"empty", "\r"}, {"abort", std::string("\0-", 2)}};
  for (const Case& c : cases) {
    run = newRun();
    test::startProblem(*run);
    test::addMatrix(*run, "K", 1, 1, {1});
    run->console.type(c.keys);
    ASSERT_TRUE(quitModule(run->wb)) << c.what;
    EXPECT_TRUE(dir.exists("ABC.RST")) << c.what;
    EXPECT_TRUE(dir.exists("K.ABC")) << c.what;
    EXPECT_FALSE(dir.exists("ABC.LCK")) << c.what << ": the lock file outlived the run";
    // Both files must go before the next case, or its checks would find those of this one even if
    // its own keep had written nothing.
    std::filesystem::remove(dir.path() / "ABC.RST");
    std::filesystem::remove(dir.path() / "K.ABC");
  }
}

TEST_F(ProblemFilesTest, AProblemThatCannotBeWrittenIsNotLeft) {
  test::startProblem(*run);
  test::addMatrix(*run, "K", 1, 1, {1});
  // The subdirectory does not exist, so writing K.ABC fails. The lock was taken earlier, in the
  // real directory.
  run->wb.workDir = dir.path() / "vanished";
  run->console.type("n\r");
  EXPECT_FALSE(quitModule(run->wb));
  // The state must not move to on file after a failed write: the matrix is in memory alone, and a
  // later keep has to know that it still needs writing.
  EXPECT_EQ(run->wb.store.directory.record(1).fileState, file_state::MemoryOnly);
}

TEST_F(ProblemFilesTest, AHangUpKeepsTheProblem) {
  test::startProblem(*run);
  test::addMatrix(*run, "K", 1, 1, {1});
  emergencyQuit(run->wb);
  EXPECT_TRUE(dir.exists("ABC.RST"));
  EXPECT_TRUE(dir.exists("K.ABC"));

  run = newRun();
  run->console.type("abc\r").hangUp();
  // 129 is 128 plus 1, the number of the hang-up signal, as shells report a program ended by it.
  EXPECT_EQ(runMainProgram(run->wb), 129);
  EXPECT_EQ(names(), (std::vector<std::string>{"K"}));
  EXPECT_TRUE(dir.exists("K.ABC"));
}

TEST_F(ProblemFilesTest, TheRestartFileIsWrittenAfterTheMatrixFiles) {
  test::startProblem(*run);
  test::addMatrix(*run, "N", 1, 1, {3});
  quitKeeping();
  // The record of N in ABC.RST was taken after N.ABC had been written.
  const std::string rst = dir.read("ABC.RST");
  // With the default pool no pool record follows, so the file ends in N's 40 bytes and their four
  // closing length bytes.
  const std::string record = rst.substr(rst.size() - 4 - 40, 40);
  EXPECT_EQ(record.substr(0, 8), "N       ");
  // The file state sits at offset 18 of the record. Had the restart file been written first, it
  // would still say that N is in memory only.
  EXPECT_EQ(record.substr(8 + 10, 2), le16(file_state::OnFile));
}

TEST_F(ProblemFilesTest, StartUpRemovesOnlyThisProblemsUnfinishedWrites) {
  dir.write("K.ABC", matrixFile("K       "));
  // Temporary files of durable writes, and the working files, markers and keep file of a keep
  // that never got as far as a whole keep file.
  const char* leftovers[] = {".K.ABC.a1B2c3", ".NEW.ABC.Zz9yX0", ".ABC.RST.q7Hh2k", ".ABC.CMD.000000",
                             ".K.ABC.work",   ".NEW.ABC.work",   ".K.ABC.gone",     ".ABC.RST.keep"};
  // Near misses that must survive: another problem's id, a suffix of three characters instead of
  // six, a trailing ~, or no leading dot.
  const char* others[] = {".K.XYZ.a1B2c3", ".XYZ.RST.q7Hh2k", ".notes.txt.swp", ".K.ABC.abc",   ".K.ABC.a1B2c3~",
                          "K.ABC.a1B2c3",  ".K.XYZ.work",     ".XYZ.RST.keep",  ".K.ABC.work~", "K.ABC.work"};
  for (const char* f : leftovers) dir.write(f, "half");
  for (const char* f : others) dir.write(f, "kept");
  test::startProblem(*run);
  for (const char* f : leftovers) EXPECT_FALSE(dir.exists(f)) << f;
  for (const char* f : others) EXPECT_EQ(dir.read(f), "kept") << f;
  EXPECT_EQ(names(), (std::vector<std::string>{"K"}));
  EXPECT_EQ(dir.read("K.ABC"), matrixFile("K       ")) << "a marker without a whole keep file removes nothing";
}

TEST_F(ProblemFilesTest, AStaleRestartRecordTakesTheShapeOfItsFile) {
  test::startProblem(*run);
  test::addMatrix(*run, "A", 3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
  quitKeeping();
  // A.ABC is replaced by a 2 x 2 while ABC.RST still says 3 x 3.
  dir.write("A.ABC", records({"A       ", le32(10187) + le32(120000) + le32(2) + le16(2) + le16(2) + le16(3),
                              le16(1) + le16(1) + le16(1), test::leDouble(4), le16(2) + le16(2) + le16(1),
                              test::leDouble(5), std::string(6, '\0')}));

  run = newRun();
  test::startProblem(*run);
  const DirectoryRecord& a = run->wb.store.directory.record(1);
  EXPECT_EQ(a.rows, 2);
  EXPECT_EQ(a.cols, 2);
  // 2 x 2 gives 4 where the restart record said 9. A size left at 9 would claim more pool than the
  // file has values for.
  EXPECT_EQ(a.size, 4);
  EXPECT_EQ(a.usedTerms, 2);
  EXPECT_EQ(a.form, 3);
  EXPECT_EQ(noteRow(5), "Restart record of matrix A disagrees with A.ABC; the file's ");
  EXPECT_EQ(MemoryConsole::rowOf(run->console.screensAtSleeps().back(), 5).substr(60, 13), "2 x 2 is used");
  ASSERT_EQ(bringIntoMemory(run->wb, 1, false), LoadResult::Ok);
  // The last of the four values, row 2 and column 2. Since a is a reference into the directory, it
  // shows the pool index that the load has just set.
  EXPECT_EQ(run->wb.store.pool.at(a.poolIndex + 3), 5.0);

  // The restart file written at the next quit is right: no note the time after.
  quitKeeping();
  run = newRun();
  test::startProblem(*run);
  EXPECT_EQ(run->wb.store.directory.record(1).size, 4);
  EXPECT_TRUE(run->console.screensAtSleeps().empty());
}

// A slot that never received values has no file and gets no restart record, so the next start
// has nothing to say about it.
TEST_F(ProblemFilesTest, ASlotWithoutValuesIsNotKept) {
  test::startProblem(*run);
  const int16_t e = test::addMatrix(*run, "E", 1, 1, {0});
  // Overwriting the record takes back the values addMatrix gave, while the slot keeps its name and
  // still counts in matrixCount.
  run->wb.store.directory.record(e) = DirectoryRecord{};  // named, never given values
  test::addMatrix(*run, "K", 1, 1, {1});
  quitKeeping();
  // 17 + 10 + 48 = 75 bytes: two slots are in use, but one matrix record is written.
  EXPECT_EQ(dir.read("ABC.RST").size(), (9u + 8) + (2 + 8) + (40 + 8));

  run = newRun();
  test::startProblem(*run);
  EXPECT_EQ(names(), (std::vector<std::string>{"K"}));
  EXPECT_TRUE(run->console.screensAtSleeps().empty());
}

}  // namespace
}  // namespace zv
