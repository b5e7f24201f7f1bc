#include "exchange/exchange_source.h"

#include <gtest/gtest.h>

#include "support/test_bench.h"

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

}  // namespace
}  // namespace zv
