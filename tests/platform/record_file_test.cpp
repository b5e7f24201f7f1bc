/*
 * Builds record files from raw bytes or through the writer and appender, then checks what the
 * reader, the file mode or the error text says. A record is its bytes between two copies of its
 * length, four bytes each, so three bytes of data take eleven in the file. The reader is called
 * with the longest length the caller accepts until it answers End or Damaged. Failures are
 * provoked by using up the descriptors or limiting the file size, inside a block that ends before
 * the error text is read.
 */
#include "platform/record_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/system_limits.h"
#include "support/test_bench.h"

namespace zv {
namespace {

// Puts the lowest byte first whatever the machine's own order: marker(3) gives the bytes 3, 0, 0,
// 0.
std::string marker(uint32_t n) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[static_cast<size_t>(i)] = static_cast<char>((n >> (8 * i)) & 0xFF);
  return s;
}

TEST(RecordFileReader, ARecordLongerThanTheCallerTakesIsDamageAndAllocatesNothing) {
  test::TempDir dir;
  // A sparse file: a 2 GiB record that takes no disk space, with its length markers intact.
  constexpr uint32_t kClaimed = 0x7FFFFFF0;
  dir.write("BIG.ABC", marker(3) + "abc" + marker(3) + marker(kClaimed));
  std::filesystem::resize_file(dir.path() / "BIG.ABC", 11 + 4 + uint64_t{kClaimed} + 4);
  RecordFileReader in;
  ASSERT_TRUE(in.open(dir.path() / "BIG.ABC"));
  std::vector<uint8_t> r;
  ASSERT_EQ(in.next(r, 3), RecordStatus::Ok);
  EXPECT_EQ(std::string(r.begin(), r.end()), "abc");
  EXPECT_EQ(in.next(r, 6), RecordStatus::Damaged);
  // A reader that grew the buffer to the claimed length before comparing it with the limit would
  // show about 2 GiB here.
  EXPECT_LT(r.capacity(), 4096u);
  EXPECT_EQ(in.next(r, kClaimed), RecordStatus::Damaged) << "a damaged file stays damaged";
}

TEST(RecordFileReader, AFileThatCannotBeOpenedSaysWhy) {
  test::TempDir dir;
  dir.write("A.ABC", marker(0) + marker(0));
  RecordFileReader in;
  {
    test::DescriptorsUsedUp used;
    EXPECT_FALSE(in.open(dir.path() / "A.ABC"));
  }
  EXPECT_EQ(in.error(), "Too many open files");
}

TEST(RecordFileReader, ARecordOfExactlyTheLongestLengthIsRead) {
  test::TempDir dir;
  // The limit is inclusive: length 4 with limit 4 is Ok, and the next call finds End.
  dir.write("A.ABC", marker(4) + "wxyz" + marker(4));
  RecordFileReader in;
  ASSERT_TRUE(in.open(dir.path() / "A.ABC"));
  std::vector<uint8_t> r;
  EXPECT_EQ(in.next(r, 4), RecordStatus::Ok);
  EXPECT_EQ(in.next(r, 4), RecordStatus::End);
}

// A record file written never forces a mode: the file it replaces keeps its own, a new one gets
// what the umask leaves of 0666.
TEST(RecordFileWriter, AReplacedFileKeepsItsModeAndANewOneTakesWhatTheUmaskLeaves) {
  // Two rows traced: umask 002 without an old file leaves 0664 of 0666, while umask 077 would
  // leave 0600 but the old file's 0664 wins.
  struct Case {
    mode_t umask;
    mode_t before;  // 0: no file yet
    mode_t after;
  } cases[] = {
      {022, 0, 0644}, {002, 0, 0664}, {077, 0, 0600}, {022, 0600, 0600}, {077, 0664, 0664}, {0, 0440, 0440},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    const auto file = dir.path() / "A.ABC";
    if (c.before != 0) {
      dir.write("A.ABC", "old");
      // Unlike the mode given at creation, chmod is not filtered by the umask, so the old file has
      // exactly this mode.
      ASSERT_EQ(chmod(file.c_str(), c.before), 0);
    }
    {
      test::ScopedUmask mask(c.umask);
      FileLayer files;
      RecordFileWriter out;
      ASSERT_TRUE(out.open(files, file));
      const uint8_t record[] = {1, 2, 3};
      ASSERT_TRUE(out.write(record));
      ASSERT_TRUE(out.finish(false)) << out.error();
    }
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.after) << "umask " << std::oct << c.umask << ", before " << c.before;
  }
}

TEST(RecordFileAppender, ARecordThatCannotBeWrittenIsTakenOffAgain) {
  test::TempDir dir;
  RecordFileAppender out;
  ASSERT_TRUE(out.create(dir.path() / "KKK.KKK"));
  const std::vector<uint8_t> record(40, 9);
  ASSERT_TRUE(out.append(record));
  {
    test::FileSizeLimit full(70);  // room for one record of 48 bytes and part of the next
    EXPECT_FALSE(out.append(record));
  }
  EXPECT_EQ(out.error(), "File too large");
  // The limit let at most 22 bytes of the failed record in. Unless they are cut off, this record
  // starts behind them and the reader below meets damage instead of a second Ok.
  EXPECT_TRUE(out.append(record)) << "a record after the failed one";
  EXPECT_TRUE(out.close());
  RecordFileReader in;
  ASSERT_TRUE(in.open(dir.path() / "KKK.KKK"));
  std::vector<uint8_t> r;
  EXPECT_EQ(in.next(r, 40), RecordStatus::Ok);
  EXPECT_EQ(in.next(r, 40), RecordStatus::Ok);
  EXPECT_EQ(in.next(r, 40), RecordStatus::End);
}

}  // namespace
}  // namespace zv
