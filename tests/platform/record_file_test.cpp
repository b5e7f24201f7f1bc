#include "platform/record_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_bench.h"

namespace zv {
namespace {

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
  EXPECT_LT(r.capacity(), 4096u);
  EXPECT_EQ(in.next(r, kClaimed), RecordStatus::Damaged) << "a damaged file stays damaged";
}

TEST(RecordFileReader, ARecordOfExactlyTheLongestLengthIsRead) {
  test::TempDir dir;
  dir.write("A.ABC", marker(4) + "wxyz" + marker(4));
  RecordFileReader in;
  ASSERT_TRUE(in.open(dir.path() / "A.ABC"));
  std::vector<uint8_t> r;
  EXPECT_EQ(in.next(r, 4), RecordStatus::Ok);
  EXPECT_EQ(in.next(r, 4), RecordStatus::End);
}

}  // namespace
}  // namespace zv
