#include "platform/problem_lock.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_bench.h"

namespace zv {
namespace {

TEST(ProblemLock, OneHolderAtATimeAndTheFileStays) {
  test::TempDir dir;
  const auto file = dir.path() / "ABC.LCK";
  std::string error;
  ProblemLock first;
  ASSERT_EQ(first.acquire(file, error), ProblemLock::Status::Held);
  ProblemLock second;
  EXPECT_EQ(second.acquire(file, error), ProblemLock::Status::Busy);
  EXPECT_FALSE(second.held());

  // A moved lock is still held; the moved-from one lets nothing go.
  ProblemLock moved = std::move(first);
  EXPECT_EQ(second.acquire(file, error), ProblemLock::Status::Busy);
  moved.release();
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(second.acquire(file, error), ProblemLock::Status::Held);
}

TEST(ProblemLock, AFileThatCannotBeMadeIsAFailureWithItsReason) {
  test::TempDir dir;
  ProblemLock lock;
  std::string error;
  EXPECT_EQ(lock.acquire(dir.path() / "missing" / "ABC.LCK", error), ProblemLock::Status::Failed);
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(lock.held());
}

}  // namespace
}  // namespace zv
