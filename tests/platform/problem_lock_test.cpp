/*
 * Lets several ProblemLock objects in one process compete for the same path in a fresh temporary
 * directory. The acquire call answers Held, Busy or Failed and release takes the file away again,
 * so the tests read both the status and whether the file exists. Two tests break the tie between
 * the name and the locked file, one through a hook that runs between open and lock, the other by
 * removing the file behind the holder's back. The last two look at the mode of a new lock file and
 * at the error text of a failure.
 */
#include "platform/problem_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "support/system_limits.h"
#include "support/test_bench.h"

namespace zv {
namespace {

TEST(ProblemLock, OneHolderAtATimeAndTheFileExistsOnlyWhileHeld) {
  test::TempDir dir;
  const auto file = dir.path() / "ABC.LCK";
  std::string error;
  ProblemLock first;
  ASSERT_EQ(first.acquire(file, error), ProblemLock::Status::Held);
  EXPECT_TRUE(std::filesystem::exists(file));
  // Both objects live in one process, so a lock owned per process would answer Held here instead
  // of Busy.
  ProblemLock second;
  EXPECT_EQ(second.acquire(file, error), ProblemLock::Status::Busy);
  EXPECT_FALSE(second.held());

  // A moved lock is still held; the moved-from one lets nothing go.
  ProblemLock moved = std::move(first);
  EXPECT_EQ(second.acquire(file, error), ProblemLock::Status::Busy);
  moved.release();
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(second.acquire(file, error), ProblemLock::Status::Held);
  second.release();
  EXPECT_FALSE(std::filesystem::exists(file));
}

// The holder lets go while a taker has opened the file but not yet locked it: the taker's lock
// would be on a file the name no longer leads to, so it starts again with the file there now.
TEST(ProblemLock, ATakerWhosePathWasReplacedBetweenOpenAndLockStartsAgain) {
  struct Case {
    const char* what;
    bool anotherTakesANewFile;  // after the holder let go, another program locks a new PID.LCK
    ProblemLock::Status expected;
  } cases[] = {
      {"the file was removed", false, ProblemLock::Status::Held},
      {"a new file is held by another program", true, ProblemLock::Status::Busy},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    const auto file = dir.path() / "ABC.LCK";
    std::string error;
    ProblemLock holder;
    ProblemLock other;
    ASSERT_EQ(holder.acquire(file, error), ProblemLock::Status::Held) << c.what;
    ProblemLock taker;
    // Counts the attempts of the taker. The first run of the hook pulls the file away, the second
    // returns at once, so exactly two opens show one restart and no endless retry.
    int opens = 0;
    taker.setBeforeLock([&] {
      if (++opens > 1) return;
      holder.release();
      if (c.anotherTakesANewFile) {
        EXPECT_EQ(other.acquire(file, error), ProblemLock::Status::Held);
      }
    });
    EXPECT_EQ(taker.acquire(file, error), c.expected) << c.what;
    EXPECT_EQ(opens, 2) << c.what;
    EXPECT_TRUE(taker.stillNamed()) << c.what;
    EXPECT_TRUE(std::filesystem::exists(file)) << c.what;
  }
}

TEST(ProblemLock, AHolderNoticesItsFileWasRemovedAndLeavesTheNewOneAlone) {
  test::TempDir dir;
  const auto file = dir.path() / "ABC.LCK";
  std::string error;
  ProblemLock holder;
  ASSERT_EQ(holder.acquire(file, error), ProblemLock::Status::Held);
  EXPECT_TRUE(holder.stillNamed());
  std::filesystem::remove(file);
  EXPECT_FALSE(holder.stillNamed());
  ProblemLock second;
  ASSERT_EQ(second.acquire(file, error), ProblemLock::Status::Held);
  // The name now leads to the second holder's file, so a release that deleted by name alone would
  // take that one away.
  holder.release();
  EXPECT_TRUE(std::filesystem::exists(file)) << "the second program's lock file was removed";
  EXPECT_TRUE(second.stillNamed());
}

TEST(ProblemLock, TheLockFileTakesWhatTheUmaskLeaves) {
  test::TempDir dir;
  const auto file = dir.path() / "ABC.LCK";
  std::string error;
  ProblemLock lock;
  {
    // With 002 the 0666 asked for becomes 0664; a mode fixed at 0644 would pass under the common
    // umask 022 but not here.
    test::ScopedUmask mask(002);
    ASSERT_EQ(lock.acquire(file, error), ProblemLock::Status::Held);
  }
  struct stat st {};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0664u);
}

TEST(ProblemLock, ALockThatCannotBeTakenIsAFailureWithItsReason) {
  struct Case {
    const char* what;
    const char* subdirectory;
    bool noDescriptors;
    const char* reason;
  } cases[] = {
      {"no such directory", "missing", false, "No such file or directory"},
      {"no descriptor left", "", true, "Too many open files"},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    ProblemLock lock;
    std::string error;
    ProblemLock::Status status{};
    {
      std::optional<test::DescriptorsUsedUp> used;
      if (c.noDescriptors) used.emplace();
      // An empty subdirectory adds nothing to the path, so the second row fails for want of a
      // descriptor and not for its directory.
      status = lock.acquire(dir.path() / c.subdirectory / "ABC.LCK", error);
    }
    EXPECT_EQ(status, ProblemLock::Status::Failed) << c.what;
    EXPECT_EQ(error, c.reason) << c.what;
    EXPECT_FALSE(lock.held()) << c.what;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "ABC.LCK")) << c.what;
  }
}

}  // namespace
}  // namespace zv
