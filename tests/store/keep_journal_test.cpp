#include "store/keep_journal.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>

#include "shell/start_up.h"
#include "store/matrix_directory.h"
#include "store/matrix_file.h"
#include "store/residency.h"
#include "store/restart_file.h"
#include "store/store_services.h"
#include "support/probe_files.h"
#include "support/store_fixtures.h"

namespace zv {
namespace {

// Every file of the directory by name, the lock file left out: the problem as it is on disk.
using DiskState = std::map<std::string, std::string>;

DiskState onDisk(const test::TempDir& dir) {
  DiskState files;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = e.path().filename().string();
    if (name != "ABC.LCK") files[name] = dir.read(name);
  }
  return files;
}

// The problem as last kept: A, B, C and D on their files.
void keepFirstProblem(test::TestBench& t) {
  test::startProblem(t);
  test::addMatrix(t, "A", 2, 2, {1, 2, 3, 4});
  test::addMatrix(t, "B", 3, 1, {5, 0, 6});
  test::addMatrix(t, "C", 1, 1, {7});
  test::addMatrix(t, "D", 2, 1, {8, 9});
  ASSERT_TRUE(keepProblemFiles(t.wb));
}

void changeValue(test::TestBench& t, const std::string& name, double value) {
  int16_t slot = 0;
  ASSERT_TRUE(findMatrix(t.wb, makeName(name), slot));
  DirectoryRecord& r = t.wb.store.directory.record(slot);
  t.wb.store.pool.at(r.poolIndex) = value;
  markMatrixChanged(t.wb, r, t.wb.store.pool.ptr(r.poolIndex));
}

void writeOut(test::TestBench& t, const std::string& name) {
  int16_t slot = 0;
  ASSERT_TRUE(findMatrix(t.wb, makeName(name), slot));
  MatrixSlot& m = t.wb.store.directory.slot(slot);
  ASSERT_TRUE(
      writeMatrixFile(t.wb, m.name, m.record, t.wb.store.pool.ptr(m.record.poolIndex), m.record.rows, m.record.cols));
  m.record.poolIndex = 0;
}

// Every kind of change a keep has to take: A changed in memory, B changed and written out since,
// C as it was, D deleted, E new and written out, F new in memory.
void changeProblem(test::TestBench& t) {
  changeValue(t, "A", 10);
  changeValue(t, "B", 50);
  writeOut(t, "B");
  int16_t d = 0;
  ASSERT_TRUE(findMatrix(t.wb, makeName("D"), d));
  ASSERT_TRUE(deleteMatrix(t.wb, d));
  test::addMatrix(t, "E", 1, 2, {11, 12});
  writeOut(t, "E");
  test::addMatrix(t, "F", 1, 1, {13});
}

// A start-up after the run that wrote the directory ended, however it ended.
void startAgain(test::TestBench& t) {
  t.wb.problemLock.release();
  test::TestBench next;
  next.wb.workDir = t.dir.path();
  test::startProblem(next);
  next.wb.problemLock.release();
}

// The problem on disk after the changes were kept and the problem opened again.
DiskState keptAfterChanges() {
  test::TestBench t;
  keepFirstProblem(t);
  changeProblem(t);
  EXPECT_TRUE(keepProblemFiles(t.wb));
  startAgain(t);
  return onDisk(t.dir);
}

TEST(Keep, EachWorkingFileIsSyncedOnceAndThenReplacesItsMatrixFile) {
  test::TestBench t;
  keepFirstProblem(t);
  const std::string cBefore = t.dir.read("C.ABC");
  ASSERT_EQ(chmod((t.dir.path() / "A.ABC").c_str(), 0600), 0);
  changeProblem(t);
  test::ProbeFiles probe;
  t.wb.fileLayer = &probe;
  ASSERT_TRUE(keepProblemFiles(t.wb));
  EXPECT_EQ(probe.syncsOf,
            (std::map<std::string, int>{
                {".A.ABC.work", 1}, {".B.ABC.work", 1}, {".E.ABC.work", 1}, {".F.ABC.work", 1}, {".ABC.RST.keep", 1}}));
  EXPECT_EQ(probe.directorySyncs, 4);
  DiskState files = onDisk(t.dir);
  std::vector<std::string> names;
  for (const auto& [name, bytes] : files) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"A.ABC", "ABC.RST", "B.ABC", "C.ABC", "E.ABC", "F.ABC"}));
  EXPECT_EQ(files["C.ABC"], cBefore) << "an unchanged matrix is not written";
  struct stat st {};
  ASSERT_EQ(stat((t.dir.path() / "A.ABC").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u) << "the working file took the mode of the file it replaced";
  std::string restart;
  for (const auto& r : restartRecords(t.wb)) restart += test::records({std::string(r.begin(), r.end())});
  EXPECT_EQ(files["ABC.RST"], restart);
  int16_t b = 0;
  ASSERT_TRUE(findMatrix(t.wb, makeName("B"), b));
  ASSERT_EQ(bringIntoMemory(t.wb, b, false), LoadResult::Ok);
  const double* v = t.wb.store.pool.ptr(t.wb.store.directory.record(b).poolIndex);
  EXPECT_EQ(std::vector<double>(v, v + 3), (std::vector<double>{50, 0, 6})) << "read back from B.ABC";
}

// The disk stops taking anything at each call of the keep in turn, and the problem is opened
// again: it is the problem as last kept or as newly kept, never a mix of the two.
TEST(Keep, StoppedAtAnyCallTheProblemIsAsLastKeptOrAsNewlyKept) {
  DiskState lastKept;
  DiskState newlyKept;
  int keepCalls = 0;
  {
    test::TestBench t;
    keepFirstProblem(t);
    lastKept = onDisk(t.dir);
    changeProblem(t);
    test::ProbeFiles probe;
    t.wb.fileLayer = &probe;
    ASSERT_TRUE(keepProblemFiles(t.wb));
    keepCalls = probe.calls;
    t.wb.fileLayer = &t.wb.systemFiles;
    startAgain(t);
    newlyKept = onDisk(t.dir);
  }
  ASSERT_NE(lastKept, newlyKept);
  int asLast = 0;
  int asNew = 0;
  for (int stop = 1; stop <= keepCalls; ++stop) {
    test::TestBench t;
    keepFirstProblem(t);
    changeProblem(t);
    test::ProbeFiles probe;
    probe.failFrom(stop);
    t.wb.fileLayer = &probe;
    EXPECT_FALSE(keepProblemFiles(t.wb)) << stop;
    t.wb.fileLayer = &t.wb.systemFiles;
    startAgain(t);
    const DiskState found = onDisk(t.dir);
    EXPECT_TRUE(found == lastKept || found == newlyKept) << "stopped at call " << stop << " of " << keepCalls;
    asLast += found == lastKept ? 1 : 0;
    asNew += found == newlyKept ? 1 : 0;
  }
  // Both outcomes happen: the keep is decided at one call, not before and not after.
  EXPECT_GT(asLast, 0);
  EXPECT_GT(asNew, 0);
}

// A keep decided but stopped half way, in a run that goes on: the next write of a working file
// finishes that keep first, so a run killed later finds the problem as that keep left it.
TEST(Keep, AnUnfinishedKeepIsFinishedBeforeAWorkingFileIsWrittenAgain) {
  const DiskState newlyKept = keptAfterChanges();
  test::TestBench t;
  keepFirstProblem(t);
  changeProblem(t);
  test::ProbeFiles probe;
  probe.renamesFail = true;
  t.wb.fileLayer = &probe;
  EXPECT_FALSE(keepProblemFiles(t.wb));
  EXPECT_TRUE(t.dir.exists(".ABC.RST.keep")) << "the keep was decided";
  probe.renamesFail = false;
  changeValue(t, "A", 20);
  writeOut(t, "A");
  EXPECT_FALSE(t.dir.exists(".ABC.RST.keep"));
  EXPECT_TRUE(t.dir.exists(".A.ABC.work"));
  t.wb.fileLayer = &t.wb.systemFiles;
  startAgain(t);
  EXPECT_EQ(onDisk(t.dir), newlyKept);
}

}  // namespace
}  // namespace zv
