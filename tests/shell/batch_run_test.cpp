#include "shell/batch_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/descriptor_stream.h"
#include "platform/headless_console.h"
#include "platform/problem_lock.h"
#include "platform/stop_signals.h"
#include "support/system_limits.h"
#include "support/test_bench.h"
#include "workbench/workbench.h"

namespace zv {
namespace {

std::string lines(const std::vector<std::string>& text) {
  std::string s;
  for (const std::string& line : text) s += line + "\n";
  return s;
}

// One run of the program without a terminal in a directory of its own.
struct BatchRun {
  std::ostringstream out, err;
  int status = -1;

  BatchRun(const test::TempDir& dir, std::string_view pid, StopSignals* stops = nullptr) {
    HeadlessConsole console(err, &out, stops);
    Workbench wb(console, dir.path());
    status = runBatch(wb, pid, out, err);
  }
};

TEST(BatchRun, OutputLinesGoOutInOrderAndTheWorkFilesGo) {
  test::TempDir dir;
  dir.write("ABC.CMD", lines({"X = 2", "PRINT X", "DEFINE Q, 2, 2", "Q = Q + X", "$ a comment", "DISPLAY Q",
                              "PAUSE", "PRINT X"}));
  BatchRun run(dir, "abc");
  EXPECT_EQ(run.status, batch_status::Ran);
  EXPECT_EQ(run.err.str(), "");
  EXPECT_EQ(run.out.str(), lines({"X        =            2", "Q        --- ROW :     1",
                                  "     1  2.0000E+00  2.0000E+00", "Q        --- ROW :     2",
                                  "     1  2.0000E+00  2.0000E+00", "PAUSE     -1", "X        =            2"}));
  EXPECT_FALSE(dir.exists("ABC.SPL"));
  EXPECT_FALSE(dir.exists("ABC.INS"));
  EXPECT_TRUE(dir.exists("VORA.LOG"));
  EXPECT_FALSE(dir.exists("ABC.LCK")) << "the lock file outlived the run";
  // Kept as Quit keeps it.
  EXPECT_TRUE(dir.exists("Q.ABC"));
  EXPECT_TRUE(dir.exists("ABC.RST"));
}

// DISPLAY of a matrix without a nonzero element names it as a matrix of zeros; PRINT, the row
// listing, leaves its rows of zeros out as always.
TEST(BatchRun, DisplayOfAMatrixOfZerosSaysSo) {
  test::TempDir dir;
  dir.write("ABC.CMD", lines({"DEFINE Z, 2, 3", "DISPLAY Z", "PRINT Z", "DEFINE E, 0, 4", "DISPLAY E"}));
  BatchRun run(dir, "abc");
  EXPECT_EQ(run.status, batch_status::Ran);
  EXPECT_EQ(run.err.str(), "");
  EXPECT_EQ(run.out.str(), lines({"Z        --- NULL MATRIX", "E        --- NULL MATRIX"}));
}

// A dimension of 32767 is the largest a matrix has; the keep at the end of the run must finish
// (the test's time limit catches a keep that never ends).
TEST(BatchRun, KeepsMatricesOfTheLargestDimension) {
  for (const char* define : {"DEFINE X, 0, 32767", "DEFINE X, 32767, 0"}) {
    test::TempDir dir;
    dir.write("ABC.CMD", lines({define, "Y = 1"}));
    BatchRun run(dir, "abc");
    EXPECT_EQ(run.status, batch_status::Ran) << define;
    EXPECT_TRUE(dir.exists("ABC.RST")) << define;
    EXPECT_FALSE(dir.exists("X.ABC")) << define;
  }
}

// A matrix with a dimension of 0 has no values, so it gets no file and no restart record, and a
// DEFINE that gives a kept matrix a dimension of 0 deletes its file. Nothing of either is found
// by the next start, with the restart file or without it.
TEST(BatchRun, AMatrixWithADimensionOfZeroLeavesNothingBehind) {
  for (const bool withRestartFile : {true, false}) {
    test::TempDir dir;
    dir.write("ABC.CMD", lines({"DEFINE K, 2, 2", "K = K + 1"}));
    ASSERT_EQ(BatchRun(dir, "abc").status, batch_status::Ran);
    ASSERT_TRUE(dir.exists("K.ABC"));
    dir.write("ABC.CMD", lines({"DEFINE X, 3, 0", "DEFINE K, 0, 2"}));
    ASSERT_EQ(BatchRun(dir, "abc").status, batch_status::Ran);
    EXPECT_FALSE(dir.exists("X.ABC"));
    EXPECT_FALSE(dir.exists("K.ABC"));
    if (!withRestartFile) std::filesystem::remove(dir.path() / "ABC.RST");
    dir.write("ABC.CMD", lines({"Y = 1"}));
    const BatchRun next(dir, "abc");
    EXPECT_EQ(next.status, batch_status::Ran);
    EXPECT_EQ(next.err.str(), "") << withRestartFile;
  }
}

// A command file that does not translate runs nothing: the names it gave slots are not kept, so
// the next start finds no restart record without its matrix.
TEST(BatchRun, TheNamesOfACommandFileThatDoesNotTranslateAreNotKept) {
  test::TempDir dir;
  dir.write("ABC.CMD", lines({"DEFINE B, 2, 2", "A = B + 1", "EDIT N", "Y = Q + 1"}));
  EXPECT_EQ(BatchRun(dir, "abc").status, batch_status::Failed);
  dir.write("ABC.CMD", lines({"Y = 1"}));
  const BatchRun next(dir, "abc");
  EXPECT_EQ(next.status, batch_status::Ran);
  EXPECT_EQ(next.err.str(), "");
}

TEST(BatchRun, ErrorsGoToTheErrorStreamAsTheTwoLinesOfTheScreen) {
  struct Case {
    const char* what;
    std::vector<std::string> commands;
    std::string out;
    std::string err;
  } cases[] = {
      {"translation error: nothing runs",
       {"X = 1", "PRINT X", "Y = A + 1"},
       "",
       lines({"*** ERROR   9 LINE   3", "A        MUST BE A PREDEFINED VARIABLE OR MATRIX"})},
      {"execution error: the run goes on",
       {"DEFINE A, 2, 2", "DEFINE B, 3, 3", "C = A + B", "X = 7", "PRINT X"},
       lines({"X        =            7"}),
       lines({"*** ERROR 102 LINE   3", "INCOMPATABLE OPERATION REQUESTED"})},
      {"EDIT needs a person: the run stops there",
       {"X = 1", "DEFINE Q, 1, 1", "EDIT Q", "PRINT X"},
       "",
       lines({"Line 3: EDIT needs the full-screen program; the run stops here"})},
      {"GET needs a person",
       {"GET NEW"},
       "",
       lines({"Line 1: GET needs the full-screen program; the run stops here"})},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    dir.write("ABC.CMD", lines(c.commands));
    BatchRun run(dir, "ABC");
    EXPECT_EQ(run.status, batch_status::Failed) << c.what;
    EXPECT_EQ(run.out.str(), c.out) << c.what;
    EXPECT_EQ(run.err.str(), c.err) << c.what;
    EXPECT_FALSE(dir.exists("ABC.SPL")) << c.what;
    EXPECT_FALSE(dir.exists("ABC.INS")) << c.what;
  }
}

TEST(BatchRun, AProblemThatCannotBeRunIsAUsageErrorAndNothingIsWritten) {
  struct Case {
    const char* pid;
    const char* err;
  } cases[] = {
      {"abc", "ABC.CMD: no such command file\n"},
      {"", "zebvora: a problem identification has 1 to 3 characters\n"},
      {"ABCD", "zebvora: a problem identification has 1 to 3 characters\n"},
      {"a/b", "zebvora: PID may not hold blanks, dots, slashes, percent signs or controls\n"},
      {"lck", "zebvora: PID LCK is reserved for the program's own files\n"},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    BatchRun run(dir, c.pid);
    EXPECT_EQ(run.status, batch_status::Usage) << c.pid;
    EXPECT_EQ(run.err.str(), c.err) << c.pid;
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << c.pid;
  }
}

TEST(BatchRun, TheNextRunFindsTheKeptMatricesButNotTheScalars) {
  test::TempDir dir;
  dir.write("ABC.CMD", lines({"X = 3", "DEFINE Q, 1, 2", "Q = Q + X"}));
  ASSERT_EQ(BatchRun(dir, "ABC").status, batch_status::Ran);

  dir.write("ABC.CMD", lines({"R = Q * 2", "PRINT R"}));
  BatchRun second(dir, "ABC");
  EXPECT_EQ(second.status, batch_status::Ran);
  EXPECT_EQ(second.out.str(), lines({"R        --- ROW :     1", "     1  6.0000E+00  6.0000E+00"}));

  dir.write("ABC.CMD", lines({"PRINT X"}));
  BatchRun third(dir, "ABC");
  EXPECT_EQ(third.status, batch_status::Failed);
  EXPECT_EQ(third.err.str(), lines({"*** ERROR   9 LINE   1", "X        MUST BE A PREDEFINED VARIABLE OR MATRIX"}));
}

// A lock that cannot be taken for a reason other than a file system without locks refuses the
// problem with that reason instead of running it unlocked.
TEST(BatchRun, AProblemThatCannotBeLockedIsNotRunAndTheCauseIsNamed) {
  test::TempDir dir;
  dir.write("ABC.CMD", lines({"X = 1", "PRINT X"}));
  std::filesystem::create_directory(dir.path() / "ABC.LCK");
  BatchRun run(dir, "ABC");
  EXPECT_EQ(run.status, batch_status::Failed);
  EXPECT_EQ(run.err.str(), "Problem ABC cannot be locked: Is a directory\n");
  EXPECT_EQ(run.out.str(), "");
  EXPECT_FALSE(dir.exists("ABC.RST"));
}

// A file of the Analysis that the disk refuses (here a full device under its name) fails the
// run and is named with the cause, instead of running nothing and ending as if all went well,
// or reading as an instruction that cannot be made.
TEST(BatchRun, AFileOfTheAnalysisTheDiskRefusesFailsTheRunAndIsNamed) {
  struct Case {
    const char* file;
    std::vector<std::string> commands;
    std::string err;
  } cases[] = {
      // One line: its record is still in memory when the copy ends.
      {"ABC.SPL", {"PRINT 7"}, ".SPL WORK FILE CANNOT BE WRITTEN: No space left on device\n"},
      {"ABC.INS", {"PRINT 7"}, "Cannot write ABC.INS: No space left on device\n"},
      {"VORA.LOG",
       {"Y = NOPE"},
       lines({"*** ERROR   9 LINE   1", "NOPE     MUST BE A PREDEFINED VARIABLE OR MATRIX",
              "Cannot write VORA.LOG: No space left on device"})},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    dir.write("ABC.CMD", lines(c.commands));
    std::filesystem::create_symlink("/dev/full", dir.path() / c.file);
    BatchRun run(dir, "ABC");
    EXPECT_EQ(run.status, batch_status::Failed) << c.file;
    EXPECT_EQ(run.out.str(), "") << c.file;
    EXPECT_EQ(run.err.str(), c.err) << c.file;
  }
}

// What the run wrote must have arrived: a reader that went away is the status of SIGPIPE
// without a message, any other failure status 1 and the cause on the error stream.
TEST(BatchRun, StandardOutputThatDidNotArriveDecidesTheStatus) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction old {};
  sigaction(SIGPIPE, &ignore, &old);
  struct Case {
    const char* what;
    bool readerGone;  // else the output goes to a full device
    int status;
    std::string err;
  } cases[] = {
      {"a full device", false, batch_status::Failed, "zebvora: standard output: No space left on device\n"},
      {"a reader that went away", true, batch_status::SignalBase + SIGPIPE, ""},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    dir.write("ABC.CMD", lines({"X = 1", "PRINT X"}));
    int errPipe[2];
    ASSERT_EQ(pipe(errPipe), 0);
    int outFd = -1;
    if (c.readerGone) {
      int outPipe[2];
      ASSERT_EQ(pipe(outPipe), 0);
      close(outPipe[0]);
      outFd = outPipe[1];
    } else {
      outFd = open("/dev/full", O_WRONLY | O_CLOEXEC);
      ASSERT_GE(outFd, 0);
    }
    int status = -1;
    {
      DescriptorStream out(outFd);
      DescriptorStream err(errPipe[1]);
      HeadlessConsole console(err, &out);
      Workbench wb(console, dir.path());
      status = endShellRun(runBatch(wb, "ABC", out, err), out, err);
    }
    close(outFd);
    close(errPipe[1]);
    std::string told;
    char buffer[256];
    for (ssize_t n = 0; (n = read(errPipe[0], buffer, sizeof buffer)) > 0;) told.append(buffer, static_cast<size_t>(n));
    close(errPipe[0]);
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_EQ(told, c.err) << c.what;
    EXPECT_TRUE(dir.exists("X.ABC") || dir.exists("ABC.RST")) << c.what << ": the problem was not kept";
  }
  sigaction(SIGPIPE, &old, nullptr);
}

TEST(BatchRun, AProblemOpenInAnotherProgramIsNotRun) {
  test::TempDir dir;
  dir.write("ABC.CMD", lines({"X = 1", "PRINT X"}));
  ProblemLock other;
  std::string error;
  ASSERT_EQ(other.acquire(dir.path() / "ABC.LCK", error), ProblemLock::Status::Held);
  BatchRun run(dir, "abc");
  EXPECT_EQ(run.status, batch_status::Usage);
  EXPECT_EQ(run.out.str(), "");
  EXPECT_EQ(run.err.str(), "Problem ABC is open in another ZEB/vora\n");
  EXPECT_FALSE(dir.exists("ABC.RST"));
}

TEST(BatchRun, WriteStartsTheListingAfreshThenAppendsAndAFailedWriteFails) {
  test::TempDir dir;
  dir.write("ABC.OUT", "an older listing\n");
  dir.write("ABC.CMD", lines({"DEFINE Q, 1, 1", "Q = Q + 1", "WRITE Q", "WRITE Q"}));
  ASSERT_EQ(BatchRun(dir, "ABC").status, batch_status::Ran);
  const std::string listing = dir.read("ABC.OUT");
  EXPECT_EQ(listing.find("an older listing"), std::string::npos);
  const size_t first = listing.find("MATRIX : Q");
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(listing.find("MATRIX : Q", first + 1), std::string::npos);

  // A listing that cannot be written says so on the error stream, as row 24 would.
  std::filesystem::remove(dir.path() / "ABC.OUT");
  std::filesystem::create_directory(dir.path() / "ABC.OUT");
  dir.write("ABC.CMD", lines({"WRITE Q", "X = 1", "PRINT X"}));
  BatchRun failed(dir, "ABC");
  EXPECT_EQ(failed.status, batch_status::Failed);
  EXPECT_EQ(failed.out.str(), lines({"X        =            1"}));
  EXPECT_EQ(failed.err.str().rfind("Cannot write ABC.OUT: ", 0), 0u) << failed.err.str();
}

TEST(BatchRun, AStopSignalEndsTheRunAndTheProblemIsKept) {
  test::TempDir dir;
  dir.write("ABC.CMD", lines({"DEFINE Q, 1, 1", "Q = Q + 5", "X = 0", "10: X = X + 1", "GOTO 10"}));
  StopSignals stops;
  std::raise(SIGTERM);
  BatchRun run(dir, "ABC", &stops);
  EXPECT_EQ(run.status, batch_status::SignalBase + SIGTERM);
  EXPECT_TRUE(dir.exists("Q.ABC"));
  EXPECT_TRUE(dir.exists("ABC.RST"));
  EXPECT_FALSE(dir.exists("ABC.SPL"));
}

}  // namespace
}  // namespace zv
