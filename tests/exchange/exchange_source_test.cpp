#include "exchange/exchange_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "exchange/byte_lines.h"
#include "exchange_fixtures.h"

namespace zv {
namespace {

// A reader tested on text in memory reads what it would read from the file of that text: the
// same lines, records and places, and a seek back reads them again.
TEST(StringLines, ReadTheLinesATextFileReads) {
  const std::string texts[] = {
      "", "a", "a\n", "a\r\nb", "a\r\r\nb\r", "\n\r\n\nx\n", std::string(90, 'x') + "\r\nshort\r", "\r",
  };
  test::TempDir dir;
  for (const std::string& text : texts) {
    dir.write("T.TXT", text);
    TextFile file;
    ASSERT_TRUE(file.openForReading(dir.path() / "T.TXT"));
    FileLines fromFile(file);
    StringLines fromText(text);
    for (int pass = 0; pass < 2; ++pass) {
      for (int k = 0;; ++k) {
        ASSERT_EQ(fromText.tell(), fromFile.tell()) << text;
        std::string expected, got;
        const bool asRecord = k % 2 == pass;
        const LineStatus status = asRecord ? fromFile.readRecord(expected, 8) : fromFile.readLine(expected);
        EXPECT_EQ(asRecord ? fromText.readRecord(got, 8) : fromText.readLine(got), status) << text;
        EXPECT_EQ(got, expected) << text;
        if (status != LineStatus::Ok) break;
      }
      ASSERT_TRUE(fromFile.rewind());
      ASSERT_TRUE(fromText.rewind());
    }
  }
}

// A source that hands over one byte at a time only (the source's own readSome is not given).
class OneByOne final : public ByteSource {
 public:
  explicit OneByOne(std::string text) : text_(std::move(text)) {}
  ByteStatus read(std::span<uint8_t> bytes) override { return inner_.read(bytes); }
  ByteStatus skip(size_t n) override { return inner_.skip(n); }

 private:
  std::string text_;
  StringBytes inner_{text_};
};

TEST(ByteLines, SplitTheBytesAtTheirLineEnds) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\n", {"a"}},
      {"a\r\nb", {"a", "b"}},
      {"a\r\r\nb\r", {"a\r", "b"}},
      {"\n\r\n\nx\n", {"", "", "", "x"}},
      {std::string(70000, 'x') + "\nshort", {std::string(70000, 'x'), "short"}},
      {std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
  };
  for (const Case& c : cases)
    for (int kind = 0; kind < 2; ++kind) {
      StringBytes whole(c.text);
      OneByOne single(c.text);
      ByteLines lines(kind == 0 ? static_cast<ByteSource&>(whole) : single);
      std::vector<std::string> got;
      std::string line;
      while (lines.next(line) == LineRead::Ok) {
        got.push_back(line);
        EXPECT_EQ(lines.lineNumber(), static_cast<int64_t>(got.size()));
      }
      EXPECT_EQ(got, c.lines) << c.text.substr(0, 20) << " " << kind;
      EXPECT_EQ(lines.next(line), LineRead::End);
    }
}

TEST(ByteLines, ALineBeyondTheLongestIsRefusedWithoutReadingItWhole) {
  // 200 MB without a line end: refused after the longest line and one buffer more.
  test::ZeroBytes sparse(size_t{200} << 20);
  ByteLines lines(sparse);
  std::string line;
  EXPECT_EQ(lines.next(line), LineRead::TooLong);
  EXPECT_LT(sparse.taken, ByteLines::kLongestLine + (size_t{1} << 20));
  EXPECT_LE(line.size(), ByteLines::kLongestLine + 1);

  // The longest line itself is taken, \r\n and all; one byte more is not.
  for (const size_t length : {size_t{10}, size_t{11}}) {
    StringBytes text(std::string(length, '7') + "\r\nnext\n");
    ByteLines limited(text, 10);
    EXPECT_EQ(limited.next(line), length == 10 ? LineRead::Ok : LineRead::TooLong) << length;
    if (length == 10) {
      EXPECT_EQ(line, std::string(10, '7'));
    }
  }
}

}  // namespace
}  // namespace zv
