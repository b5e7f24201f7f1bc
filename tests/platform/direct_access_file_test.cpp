/*
 * Checks reading and writing of fixed-size records by number, on real files in a temporary
 * directory that is new for each case. Record k, counted from 1, starts at byte (k - 1) * size.
 * The read and write cases are tables giving the file's bytes before and the outcome expected; the
 * other tests cover creating a file and the failures. Operations report through a result that
 * converts to bool and carries a reason, so a failure is expected here as a value and not as an
 * exception.
 */
#include "platform/direct_access_file.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "support/test_bench.h"

namespace zv {
namespace {

std::vector<uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

// One file of 4-byte records per case: what is on disk before, what is done, what must come of it.
struct ReadCase {
  const char* what;
  std::string contents;  // the file's bytes
  int64_t record;
  bool ok;
  std::string expected;  // the record, when ok
};

// The ten bytes "abcdefghij" hold two whole records; record 3 would need bytes 8 to 11 and only 8
// and 9 exist, so it is refused, not filled up.
const ReadCase kReadCases[] = {
    {"the first record", "abcdefgh", 1, true, "abcd"},
    {"the last whole record", "abcdefgh", 2, true, "efgh"},
    {"a record beyond the end", "abcdefgh", 3, false, ""},
    {"a record cut off by the end", "abcdefghij", 3, false, ""},
    {"record 0", "abcdefgh", 0, false, ""},
    {"a negative record", "abcdefgh", -1, false, ""},
    {"any record of an empty file", "", 1, false, ""},
};

TEST(DirectAccessFile, ReadsRecordKAtByteKMinusOneTimesSize) {
  for (const auto& c : kReadCases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    dir.write("R.DAT", c.contents);
    DirectAccessFile f;
    ASSERT_TRUE(f.open(dir.path() / "R.DAT", 4));
    // The division drops an incomplete record at the end: 10 bytes count as 2 records.
    EXPECT_EQ(f.recordCount(), static_cast<int64_t>(c.contents.size() / 4));
    std::array<uint8_t, 4> buffer{};
    const auto r = f.read(c.record, buffer);
    EXPECT_EQ(r.ok, c.ok);
    // A reason is present exactly when the read fails.
    EXPECT_EQ(r.reason.empty(), c.ok);
    if (c.ok) {
      EXPECT_EQ(std::string(buffer.begin(), buffer.end()), c.expected);
    }
  }
}

struct WriteCase {
  const char* what;
  std::string before;  // the file's bytes when opened
  int64_t record;
  std::string data;
  std::string after;
};

// Strings with zero bytes are given their length, since a plain literal would end at the first
// zero. Writing record 3 to a 4-byte file starts at byte 8, so bytes 4 to 7 become zeros.
const WriteCase kWriteCases[] = {
    {"overwrites a record in place", "aaaabbbbcccc", 2, "XYZW", "aaaaXYZWcccc"},
    {"appends the next record", "aaaa", 2, "XYZW", "aaaaXYZW"},
    {"extends over skipped records with zeros", "aaaa", 3, "XYZW", std::string("aaaa\0\0\0\0XYZW", 12)},
    {"pads a short buffer with zeros", "aaaabbbb", 1, "XY", std::string("XY\0\0bbbb", 8)},
    {"takes only a record of a long buffer", "aaaabbbb", 1, "123456", "1234bbbb"},
};

TEST(DirectAccessFile, WritesRecordKExtendingTheFile) {
  for (const auto& c : kWriteCases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    dir.write("W.DAT", c.before);
    DirectAccessFile f;
    // The third argument asks for write access; without it a write is refused, as the failure test
    // shows.
    ASSERT_TRUE(f.open(dir.path() / "W.DAT", 4, true));
    const auto data = bytesOf(c.data);
    EXPECT_TRUE(f.write(c.record, data));
    EXPECT_EQ(f.recordCount(), static_cast<int64_t>(c.after.size() / 4));
    // The file is closed before its bytes are compared, so that nothing written is still held in a
    // buffer.
    EXPECT_TRUE(f.close());
    EXPECT_EQ(dir.read("W.DAT"), c.after);
  }
}

TEST(DirectAccessFile, CreateEmptiesAnOlderFileAndReadsBackWhatWasWritten) {
  test::TempDir dir;
  dir.write("C.DAT", "old contents of the file");
  DirectAccessFile f;
  ASSERT_TRUE(f.create(dir.path() / "C.DAT", 3));
  EXPECT_EQ(f.recordCount(), 0);
  // Record 2 goes first, into an empty file, so record 1 exists only as a gap until the next write
  // fills it.
  EXPECT_TRUE(f.write(2, bytesOf("two")));
  EXPECT_TRUE(f.write(1, bytesOf("one")));
  std::array<uint8_t, 3> buffer{};
  ASSERT_TRUE(f.read(2, buffer));
  EXPECT_EQ(std::string(buffer.begin(), buffer.end()), "two");
  EXPECT_FALSE(f.read(3, buffer));
  EXPECT_TRUE(f.close());
  EXPECT_EQ(dir.read("C.DAT"), "onetwo");
}

TEST(DirectAccessFile, FailuresAreResultsWithAReason) {
  test::TempDir dir;
  DirectAccessFile f;
  const auto missing = f.open(dir.path() / "NONE.DAT", 4);
  EXPECT_FALSE(missing);
  EXPECT_FALSE(missing.reason.empty());
  EXPECT_FALSE(f.isOpen());
  std::array<uint8_t, 4> buffer{};
  // With no file open, reading and writing must fail as results too.
  EXPECT_FALSE(f.read(1, buffer));
  EXPECT_FALSE(f.write(1, buffer));
  EXPECT_FALSE(f.open(dir.path() / "NONE.DAT", 0));

  dir.write("RO.DAT", "abcd");
  ASSERT_TRUE(f.open(dir.path() / "RO.DAT", 4));
  const auto readOnly = f.write(1, buffer);
  EXPECT_FALSE(readOnly);
  EXPECT_FALSE(readOnly.reason.empty());
  // Two bytes cannot take a 4-byte record. Unlike a short buffer in a write, which is padded, this
  // is an error.
  std::array<uint8_t, 2> small{};
  EXPECT_FALSE(f.read(1, small));
  // The parent directory does not exist, and creating a file does not make it.
  EXPECT_FALSE(f.create(dir.path() / "no-such-dir" / "X.DAT", 4));
}

}  // namespace
}  // namespace zv
