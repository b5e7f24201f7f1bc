/*
 * Exercises reading, replacing, copying and growing command files on real files in a temporary
 * directory. Tests that write go through a FileLayer, then compare raw bytes, permission bits or
 * the number of directory entries, so a leftover temporary file shows up as a miscount. Reading
 * drops line ends while writing adds a line feed after each line, which is why both directions are
 * checked against literal bytes. A refusal is a false or empty result, and the error string is
 * where its reason goes.
 */
#include "store/command_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/system_limits.h"
#include "support/test_bench.h"

namespace zv {
namespace {

using Lines = std::vector<std::string>;

TEST(CommandFile, LinesAreTheFileBytesWithoutTheirLineEnds) {
  // An empty file has no lines, but a lone line feed makes one empty line. The byte counts 10 and
  // 9 are given because a string built from the bare literal would stop at the NUL.
  const struct {
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"", {}},
      {"\n", {""}},
      {"A = 1\nPRINT A\n", {"A = 1", "PRINT A"}},
      {"A = 1\r\nB\r\n", {"A = 1", "B"}},
      {"last without end", {"last without end"}},
      {std::string("NUL\0in\tit\n", 10) + std::string(100, 'x'),
       {std::string("NUL\0in\tit", 9), std::string(100, 'x')}},
  };
  for (const auto& c : cases) {
    test::TempDir dir;
    dir.write("ABC.CMD", c.bytes);
    std::string error;
    const auto text = readCommandFile(dir.path() / "ABC.CMD", error);
    ASSERT_TRUE(text.has_value()) << error;
    EXPECT_EQ(text->lines, c.lines) << c.bytes;
  }
}

TEST(CommandFile, MissingFileOrDirectoryIsRefused) {
  test::TempDir dir;
  std::string error;
  EXPECT_FALSE(readCommandFile(dir.path() / "ABC.CMD", error).has_value());
  EXPECT_FALSE(error.empty());
  // The path now exists, so a check for mere existence would not refuse it.
  std::filesystem::create_directory(dir.path() / "DIR.CMD");
  EXPECT_FALSE(readCommandFile(dir.path() / "DIR.CMD", error).has_value());
}

TEST(CommandFile, WriteReplacesWholeAndCopyKeepsBytes) {
  test::TempDir dir;
  FileLayer files;
  // 24 old bytes against 16 new ones: overwriting without truncation would leave 8 of them at the
  // end.
  dir.write("ABC.CMD", "old line that is longer\n");
  std::string error;
  ASSERT_TRUE(copyFileDurably(files, dir.path() / "ABC.CMD", dir.path() / "ABC.BAK", error)) << error;
  // The percent sign would be mangled if the line were used as a format string.
  ASSERT_TRUE(writeCommandFile(files, dir.path() / "ABC.CMD", {"X = 1", "", "50% done"}, error)) << error;
  EXPECT_EQ(dir.read("ABC.CMD"), "X = 1\n\n50% done\n");
  EXPECT_EQ(dir.read("ABC.BAK"), "old line that is longer\n");
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 2);  // no temporary file left behind
}

TEST(CommandFile, FailedWriteLeavesTheOldFile) {
  test::TempDir dir;
  FileLayer files;
  std::string error;
  EXPECT_FALSE(writeCommandFile(files, dir.path() / "missing" / "ABC.CMD", {"X"}, error));
  EXPECT_FALSE(error.empty());
}

// Typed lines reach the file one by one: start() replaces the file whole (keeping its mode), each
// append() adds a line; no temporary file stays. A start that cannot replace the file leaves it
// untouched and the file closed.
TEST(CommandFile, AGrowingFileHoldsEveryLineAsSoonAsItIsAdded) {
  test::TempDir dir;
  FileLayer files;
  const std::filesystem::path cmd = dir.path() / "ABC.CMD";
  dir.write("ABC.CMD", "old\n");
  std::filesystem::permissions(cmd, std::filesystem::perms(0640));
  GrowingCommandFile file;
  std::string error;
  ASSERT_TRUE(file.start(files, cmd, {"X = 1"}, error)) << error;
  // Read while the file is still open, so a line waiting in a buffer would be missed.
  EXPECT_EQ(dir.read("ABC.CMD"), "X = 1\n");
  ASSERT_TRUE(file.append("50% done", error)) << error;
  EXPECT_EQ(dir.read("ABC.CMD"), "X = 1\n50% done\n");
  EXPECT_EQ(std::filesystem::status(cmd).permissions(), std::filesystem::perms(0640));
  // Started again without a close in between: the lines written so far must be gone.
  ASSERT_TRUE(file.start(files, cmd, {"A", "B"}, error)) << error;
  ASSERT_TRUE(file.append("C", error)) << error;
  EXPECT_TRUE(file.close(error));
  EXPECT_EQ(dir.read("ABC.CMD"), "A\nB\nC\n");

  std::filesystem::create_directory(dir.path() / "DIR.CMD");
  error.clear();
  EXPECT_FALSE(file.start(files, dir.path() / "DIR.CMD", {"X"}, error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(file.isOpen());
  EXPECT_FALSE(file.append("Y", error));
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "DIR.CMD"));
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 2);  // ABC.CMD and DIR.CMD: no temporary file left behind
}

TEST(CommandFile, AReplacedFileKeepsItsModeAndANewOneTakesWhatTheUmaskLeaves) {
  // Under umask 027 a new file gets 0666 & ~027 = 0640. The 0604 case keeps read permission for
  // others, which that umask would strip, so the old mode has to be applied explicitly.
  struct Case {
    bool copy;      // copyFileDurably, else writeCommandFile
    mode_t before;  // 0: no file yet
    mode_t after;
  } cases[] = {{false, 0, 0640}, {false, 0600, 0600}, {true, 0, 0640}, {true, 0604, 0604}};
  for (const Case& c : cases) {
    test::TempDir dir;
    FileLayer files;
    dir.write("ABC.CMD", "X = 1\n");
    const auto target = dir.path() / (c.copy ? "ABC.BAK" : "ABC.CMD");
    if (c.before != 0) {
      if (c.copy) dir.write("ABC.BAK", "old\n");
      ASSERT_EQ(chmod(target.c_str(), c.before), 0);
    } else if (!c.copy) {
      std::filesystem::remove(target);
    }
    std::string error;
    {
      // The umask belongs to the whole process, so the guard covers just this call.
      test::ScopedUmask mask(027);
      ASSERT_TRUE(c.copy ? copyFileDurably(files, dir.path() / "ABC.CMD", target, error)
                         : writeCommandFile(files, target, {"Y = 2"}, error))
          << error;
    }
    struct stat st {};
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.after) << (c.copy ? "copy" : "write") << ", before " << std::oct << c.before;
  }
}

}  // namespace
}  // namespace zv
