/*
 * Drives startUp with typed keys on an in-memory console and checks the screen, the accepted
 * problem id and the lock that goes with it. An answer passes through the checks on its characters
 * and then the lock on the id's .LCK file; a refusal at either point shows a message, waits, and
 * asks again. Most tests therefore type a bad answer followed by a good one and look at the screen
 * saved during the wait. One test calls lockProblem and listProblemFiles directly, in that order,
 * to see each fail for want of descriptors.
 */
#include "shell/start_up.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "platform/problem_lock.h"
#include "support/system_limits.h"
#include "support/test_bench.h"

namespace zv {
namespace {

std::string pidOf(const test::TestBench& t) { return std::string(t.wb.problem.pid()); }

TEST(StartUp, WelcomeScreenAndQuestion) {
  test::TestBench t;
  // No keys are queued, so start-up draws its screen and throws at the first read, leaving the
  // question on display for the checks below.
  EXPECT_THROW(startUp(t.wb), KeysExhausted);
  EXPECT_EQ(t.row(0), "Welcome to ZEB/vora");
  EXPECT_EQ(t.row(2), "alt-h can be used to obtain help");
  EXPECT_EQ(t.row(3), "alt-x aborts an operation");
  EXPECT_EQ(t.row(4), "The Space Bar selects option");
  EXPECT_EQ(t.attr(4, 0), 0x70);
  EXPECT_EQ(t.row(10), "Please enter the Problem Identification (1-3 char.) :");
  EXPECT_EQ(t.row(12), "(Help is Available)");
  // The question fills columns 0 to 52; one blank follows, and the answer starts at 54.
  EXPECT_EQ(t.console.cursor().col, 54);
}

// The cut to three characters comes before the check for blanks: ab c becomes "ab ", whose last
// blank is mere padding. A blank in front is refused, as the next test shows.
TEST(StartUp, ProblemIdIsUpperCasedPaddedOrCut) {
  struct Case {
    const char* typed;
    const char* pid;
  } cases[] = {{"ab\r", "AB "}, {"abcd\r", "ABC"}, {"x\r", "X  "}, {"m$1\r", "M$1"}, {"ab c\r", "AB "}};
  for (const Case& c : cases) {
    test::TestBench t;
    t.console.type(c.typed);
    startUp(t.wb);
    EXPECT_EQ(pidOf(t), c.pid) << c.typed;
  }
}

TEST(StartUp, RefusedAnswersAreReportedAndAskedAgain) {
  struct Case {
    const char* what;
    // A std::string because the alt-x case holds a zero byte, which would end a plain C string.
    std::string typed;
    const char* message;
  } cases[] = {
      {"empty", "\r", "Null PID is not allowed, re-enter"},
      {"blanks", "   \r", "Null PID is not allowed, re-enter"},
      {"alt-x", std::string("a") + '\0' + char(45), "Null PID is not allowed, re-enter"},
      {"slash", "a/b\r", "PID may not hold blanks, dots, slashes, percent signs or controls, re-enter"},
      {"dot", ".\r", "PID may not hold blanks, dots, slashes, percent signs or controls, re-enter"},
      {"leading blank", " ab\r", "PID may not hold blanks, dots, slashes, percent signs or controls, re-enter"},
      {"percent sign", "a%\r", "PID may not hold blanks, dots, slashes, percent signs or controls, re-enter"},
      {"control character", "a\tb\r", "PID may not hold blanks, dots, slashes, percent signs or controls, re-enter"},
      // A PID equal to an extension of the program's files would share names with them.
      {"spool extension", "spl\r", "PID SPL is reserved for the program's own files, re-enter"},
      {"log extension", "Log\r", "PID LOG is reserved for the program's own files, re-enter"},
      {"capture extension", "kkk\r", "PID KKK is reserved for the program's own files, re-enter"},
      {"lock extension", "lck\r", "PID LCK is reserved for the program's own files, re-enter"},
  };
  for (const Case& c : cases) {
    test::TestBench t;
    // The second answer is needed: without it the repeated question would run out of keys and
    // throw.
    t.console.type(c.typed).type("ok\r");
    startUp(t.wb);
    EXPECT_EQ(pidOf(t), "OK ") << c.what;
    ASSERT_EQ(t.console.screensAtSleeps().size(), 1u) << c.what;
    const TextPage& during = t.console.screensAtSleeps()[0];
    EXPECT_EQ(MemoryConsole::rowOf(during, 14).substr(0, std::string(c.message).size()), c.message) << c.what;
    EXPECT_EQ(during[14][0].attr, 0x70) << c.what;
    // One wait of two seconds, so the accepted answer adds none.
    EXPECT_EQ(t.console.elapsedHundredths(), 200) << c.what;
  }
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

TEST(StartUp, AProblemOpenInAnotherProgramIsRefusedAndAnotherIsAskedFor) {
  test::TestBench t;
  ProblemLock other;
  std::string error;
  // Two lock objects in one process exclude each other, which lets this one play the other
  // program.
  ASSERT_EQ(other.acquire(t.dir.path() / "ABC.LCK", error), ProblemLock::Status::Held);
  t.console.type("abc\r").type("abd\r");
  startUp(t.wb);
  EXPECT_EQ(pidOf(t), "ABD");
  ASSERT_EQ(t.console.screensAtSleeps().size(), 1u);
  EXPECT_EQ(MemoryConsole::rowOf(t.console.screensAtSleeps()[0], 14).substr(0, 50),
            "Problem ABC is open in another ZEB/vora, re-enter ");
  // The second problem is this program's now; the first stays the other's.
  ProblemLock again;
  // Busy shows that startUp still holds the lock after it returns, not just that it once got it.
  EXPECT_EQ(again.acquire(t.dir.path() / "ABD.LCK", error), ProblemLock::Status::Busy);
  EXPECT_TRUE(t.wb.problemLock.held());
}

// Too few descriptors (a low `ulimit -n`): the lock, or the listing of the working directory,
// cannot be had; the problem is refused with the cause, never run unlocked or taken for one
// without files.
TEST(StartUp, ALockOrListingThatCannotBeHadRefusesTheProblemWithTheCause) {
  struct Case {
    // With none to spare the lock file cannot be opened. With one, the lock takes it and keeps it,
    // and nothing is left for reading the directory.
    int spareDescriptors;
    LockOutcome lock;
    std::string message;
  } cases[] = {
      {0, LockOutcome::Refused, "Problem ABC cannot be locked: Too many open files"},
      {1, LockOutcome::Held, "The files of problem ABC cannot be listed: Too many open files"},
  };
  for (const Case& c : cases) {
    test::TestBench t;
    t.dir.write("ABC.CMD", "X = 1\n");
    t.wb.problem.problemId = {'A', 'B', 'C'};
    std::string message;
    LockOutcome lock{};
    std::optional<ProblemListing> listing;
    {
      // The inner block gives the descriptors back before the checks run, so that reporting a
      // failure can open files.
      test::DescriptorsUsedUp used(c.spareDescriptors);
      lock = lockProblem(t.wb, message);
      if (lock == LockOutcome::Held) listing = listProblemFiles(t.wb, message);
    }
    EXPECT_EQ(lock, c.lock) << c.message;
    // Holds in both cases: after a refused lock the listing is not even tried.
    EXPECT_FALSE(listing.has_value()) << c.message;
    EXPECT_EQ(message, c.message);
  }
}

TEST(StartUp, AProblemThatCannotBeLockedIsRefusedWithTheCauseAndAnotherIsAskedFor) {
  test::TestBench t;
  // A directory under the lock file's name cannot be opened as a file, which brings out a cause
  // other than another holder.
  std::filesystem::create_directory(t.dir.path() / "ABC.LCK");
  t.console.type("abc\r").type("abd\r");
  startUp(t.wb);
  EXPECT_EQ(pidOf(t), "ABD");
  ASSERT_EQ(t.console.screensAtSleeps().size(), 1u);
  EXPECT_EQ(MemoryConsole::rowOf(t.console.screensAtSleeps()[0], 14).substr(0, 56),
            "Problem ABC cannot be locked: Is a directory, re-enter  ");
}

}  // namespace
}  // namespace zv
