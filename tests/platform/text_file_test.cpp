/*
 * Writes files with exact bytes and checks how TextFile splits them into lines or fixed-width
 * records, and which bytes it leaves after appending or creating. Reading goes on until a status
 * other than Ok; writing is closed before the bytes are compared. One object is opened again for
 * another purpose after close.
 */
#include "platform/text_file.h"

#include <gtest/gtest.h>

#include "support/test_bench.h"

namespace zv {
namespace {

// EXPECT is used for the open because ASSERT returns without a value and so cannot stand in a
// function that returns one.
std::vector<std::string> linesOf(const std::filesystem::path& path) {
  TextFile f;
  EXPECT_TRUE(f.openForReading(path));
  std::vector<std::string> lines;
  std::string line;
  while (f.readLine(line) == LineStatus::Ok) lines.push_back(line);
  return lines;
}

TEST(TextFile, ReadsLinesEndedEitherWayAndALastLineWithoutEnd) {
  test::TempDir dir;
  // A carriage return ends a line only together with the line feed after it; alone, as in
  // three\rfour, it stays part of the text.
  dir.write("A.TXT", "one\r\ntwo\n\nthree\rfour\r\nlast");
  EXPECT_EQ(linesOf(dir.path() / "A.TXT"), (std::vector<std::string>{"one", "two", "", "three\rfour", "last"}));
  dir.write("B.TXT", "");
  EXPECT_TRUE(linesOf(dir.path() / "B.TXT").empty());
}

TEST(TextFile, RecordsAreCutAndBlankFilled) {
  test::TempDir dir;
  dir.write("A.TXT", std::string(85, 'x') + "\r\nab\r\n" + std::string(80, 'y') + "\r\n");
  TextFile f;
  ASSERT_TRUE(f.openForReading(dir.path() / "A.TXT"));
  std::string record;
  ASSERT_EQ(f.readRecord(record), LineStatus::Ok);
  EXPECT_EQ(record, std::string(80, 'x'));
  // The five x beyond column 80 were dropped with their line, so this call gets ab and not the
  // rest of the long line; width 8 adds six blanks.
  ASSERT_EQ(f.readRecord(record, 8), LineStatus::Ok);
  EXPECT_EQ(record, "ab      ");
  ASSERT_EQ(f.readRecord(record), LineStatus::Ok);
  EXPECT_EQ(record, std::string(80, 'y'));
  EXPECT_EQ(f.readRecord(record), LineStatus::End);
  // At the end the record is still filled with blanks, so no text of the previous record remains
  // in it.
  EXPECT_EQ(record, std::string(80, ' '));
}

TEST(TextFile, AppendedLinesNeverJoinTheLastLine) {
  // Only the second row needs a line end put in before the new line. The third keeps its \r\n, and
  // the added line ends in \n alone.
  struct Case {
    std::string before, after;
  } cases[] = {
      {"a\n", "a\nb\n"},
      {"a", "a\nb\n"},
      {"a\r\n", "a\r\nb\n"},
      {"", "b\n"},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    dir.write("A.TXT", c.before);
    TextFile f;
    ASSERT_TRUE(f.openForAppend(dir.path() / "A.TXT"));
    ASSERT_TRUE(f.writeLine("b"));
    ASSERT_TRUE(f.close());
    EXPECT_EQ(dir.read("A.TXT"), c.after) << c.before;
  }
  test::TempDir dir;
  TextFile f;
  ASSERT_TRUE(f.openForAppend(dir.path() / "NEW.TXT"));
  ASSERT_TRUE(f.writeLine("first"));
  f.close();
  EXPECT_EQ(dir.read("NEW.TXT"), "first\n");
}

TEST(TextFile, CreateEmptiesAnOlderFileAndSeekComesBack) {
  test::TempDir dir;
  dir.write("A.TXT", "old contents\n");
  TextFile f;
  ASSERT_TRUE(f.create(dir.path() / "A.TXT"));
  ASSERT_TRUE(f.writeLine("1"));
  ASSERT_TRUE(f.writeLine("2"));
  ASSERT_TRUE(f.close());
  EXPECT_EQ(dir.read("A.TXT"), "1\n2\n");

  ASSERT_TRUE(f.openForReading(dir.path() / "A.TXT"));
  std::string line;
  f.readLine(line);
  const int64_t second = f.tell();
  f.readLine(line);
  EXPECT_EQ(f.readLine(line), LineStatus::End);
  ASSERT_TRUE(f.seek(second));
  ASSERT_EQ(f.readLine(line), LineStatus::Ok);
  EXPECT_EQ(line, "2");
  ASSERT_TRUE(f.rewind());
  f.readLine(line);
  EXPECT_EQ(line, "1");
  EXPECT_FALSE(f.openForReading(dir.path() / "MISSING.TXT"));
  EXPECT_FALSE(f.error().empty());
}

}  // namespace
}  // namespace zv
