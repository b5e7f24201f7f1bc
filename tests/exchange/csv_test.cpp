/*
 * Checks writeCsv and readCsv against literal text and against each other. written() sends a
 * matrix through a real file and returns its bytes; readText() and readFrom() run the reader on
 * text in memory or on another source, and a RecordingSink keeps what arrives. Matrix values are
 * listed column by column while the text runs row by row, so expected lists look transposed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "exchange/byte_lines.h"
#include "exchange/byte_stream.h"
#include "exchange/csv_format.h"
#include "exchange_fixtures.h"

namespace zv {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// `values` must hold rows * cols numbers, since the writer gets just a pointer and the two
// dimensions.
std::string written(int16_t rows, int16_t cols, const std::vector<double>& values) {
  test::TempDir dir;
  ByteStream out;
  EXPECT_TRUE(out.create(dir.path() / "M.CSV"));
  EXPECT_EQ(writeCsv(out, {makeName("M"), values.data(), rows, cols, 0}), WriteResult::Ok);
  EXPECT_TRUE(out.close());
  return dir.read("M.CSV");
}

// The request lives only for this call, so the place of an error is copied out for callers that
// ask for it.
ReaderError readFrom(ByteSource& in, test::RecordingSink& sink, std::string* where = nullptr) {
  ReadRequest request{.internalName = makeName("C")};
  const ReaderError e = readCsv(in, request, sink);
  if (where != nullptr) *where = request.where;
  return e;
}

ReaderError readText(const std::string& text, test::RecordingSink& sink, std::string* where = nullptr) {
  StringBytes in(text);
  return readFrom(in, sink, where);
}

// Bytes are compared because == would reject a NaN equal to itself and accept -0.0 for 0.0.
// Comparing the sizes first keeps memcmp inside both vectors.
bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

TEST(CsvWriter, WritesARowALineInShortestText) {
  // The columns are (1, -0), (0.1, nan) and (inf, -inf); the first line takes the first of each
  // pair.
  EXPECT_EQ(written(2, 3, {1, -0.0, 0.1, std::nan(""), kInf, -kInf}), "1,0.1,inf\n-0,nan,-inf\n");
  EXPECT_EQ(written(1, 1, {-123456789.123}), "-123456789.123\n");
}

TEST(Csv, ValuesReadBackBitForBit) {
  // Edges of a double: 5e-324 is the smallest subnormal, 2.2250738585072014e-308 the smallest
  // normal number, 1.7976931348623157e308 the largest finite one. 0.1 + 0.2 needs 17 digits,
  // 0.30000000000000004, to read back unchanged.
  const std::vector<double> values = {0.1,
                                      0.1 + 0.2,
                                      1e-300,
                                      5e-324,
                                      -123456789.123,
                                      -0.0,
                                      1.7976931348623157e308,
                                      2.2250738585072014e-308,
                                      kInf,
                                      -kInf,
                                      std::numeric_limits<double>::quiet_NaN(),
                                      1e21};
  test::RecordingSink sink;
  ASSERT_EQ(readText(written(4, 3, values), sink), ReaderError::None);
  EXPECT_EQ(sink.rows, 4);
  EXPECT_EQ(sink.cols, 3);
  EXPECT_TRUE(sameBits(sink.values, values));
  EXPECT_TRUE(sink.finished);
}

TEST(CsvReader, ReadsWhatProgramsAndSpreadsheetsWrite) {
  struct Case {
    const char* what;
    std::string text;
    int32_t rows;
    int32_t cols;
    std::vector<double> values;  // column by column
  } cases[] = {
      {"plain", "1,2\n3,4\n", 2, 2, {1, 3, 2, 4}},
      {"byte-order mark, header, \\r\\n", "\xEF\xBB\xBFx,y\r\n1,2\r\n3,4\r\n", 2, 2, {1, 3, 2, 4}},
      {"a header written by numpy", "# a,b\n1.000000000000000056e-01,2.5e+00\n", 1, 2, {0.1, 2.5}},
      {"quoted header and values", "\"name, first\",\"b\"\n\"1.5\", \" 2 \"\n", 1, 2, {1.5, 2}},
      {"semicolons", "1;2\n3;4", 2, 2, {1, 3, 2, 4}},
      {"tabs, blanks around the values", " 1\t 2 \n3 \t4\n", 2, 2, {1, 3, 2, 4}},
      {"the delimiter of the values, not of the header", "x;y\n1,2\n", 1, 2, {1, 2}},
      {"empty fields are 0.0", "1,,3\n,5,\n", 2, 3, {1, 0, 0, 5, 3, 0}},
      {"a delimiter ending every line", "1,2,\n3,4,\n", 2, 2, {1, 3, 2, 4}},
      {"one column ending in delimiters", "7;\n8;\n", 2, 1, {7, 8}},
      {"blank lines", "\n1,2\n  \n3,4\n\n", 2, 2, {1, 3, 2, 4}},
      {"one column", "1\n2\n3", 3, 1, {1, 2, 3}},
      {"a row of empty fields", ",\n1,2\n", 2, 2, {0, 1, 0, 2}},
      {"inf in any case, signs", "Inf,-INF,+2.5,-1e-2\n", 1, 4, {kInf, -kInf, 2.5, -0.01}},
      {"beyond the range of a double", "1e400,-1e400,1e-400\n", 1, 3, {kInf, -kInf, 0}},
  };
  for (const Case& c : cases) {
    test::RecordingSink sink;
    ASSERT_EQ(readText(c.text, sink), ReaderError::None) << c.what;
    EXPECT_EQ(sink.name, makeName("C")) << c.what;
    EXPECT_EQ(sink.rows, c.rows) << c.what;
    EXPECT_EQ(sink.cols, c.cols) << c.what;
    // Vectors compare with ==, so this table can hold no NaN and does not tell -0.0 from 0.0.
    EXPECT_EQ(sink.values, c.values) << c.what;
    EXPECT_TRUE(sink.finished) << c.what;
    EXPECT_EQ(sink.outside, 0) << c.what;
  }
}

// ROW counts lines, blank ones included: in 1,2 / blank / 3,4,5 the long row is ROW 3. COLUMN
// counts fields from 1: 1,5;2,5 splits at its commas into 1, 5;2 and 5, so COLUMN 2 is bad. A file
// without values has no place to name.
TEST(CsvReader, BadFilesNameTheirRowAndColumnAndCreateNothing) {
  std::string wide;
  // The last comma becomes the line end, leaving exactly 40000 fields. They also exceed the sink's
  // 5000 values, yet BadSize is expected, not NoMemory.
  for (int k = 0; k < 40000; ++k) wide += "0,";
  wide.back() = '\n';
  // 71 x 71 values do not fit a sink of 5000; the rows after the 71st are never read.
  std::string row71;
  // 70 rows of 71 make 4970 values and still fit; row 71 would bring them to 5041.
  for (int k = 0; k < 71; ++k) row71 += "0,";
  row71.back() = '\n';
  std::string tooMany;
  for (int k = 0; k < 200; ++k) tooMany += row71;
  struct Case {
    const char* what;
    std::string text;
    ReaderError error;
    const char* where;
  } cases[] = {
      {"ragged rows", "1,2\n3,4\n5\n", ReaderError::BadSize, "ROW 3"},
      {"a longer row after a blank line", "1,2\n\n3,4,5\n", ReaderError::BadSize, "ROW 3"},
      {"a delimiter ending some lines only", "1,2,\n3,4\n", ReaderError::BadSize, "ROW 2"},
      {"1,,x", "1,,x\n", ReaderError::ReadError, "ROW 1, COLUMN 3"},
      {"a mistyped first row is no header", "a,1\n2,3\n", ReaderError::ReadError, "ROW 1, COLUMN 1"},
      {"decimal commas", "1,5;2,5\n", ReaderError::ReadError, "ROW 1, COLUMN 2"},
      {"a quote left open", "1,2\n3,\"4\n", ReaderError::ReadError, "ROW 2, COLUMN 2"},
      {"text after a closing quote", "\"1\"x,2\n", ReaderError::ReadError, "ROW 1, COLUMN 1"},
      {"a quote in a number", "\"1\"\"\",2\n", ReaderError::ReadError, "ROW 1, COLUMN 1"},
      {"hexadecimal", "1\n0x10\n", ReaderError::ReadError, "ROW 2, COLUMN 1"},
      {"blanks inside a number", "1\n1 2\n", ReaderError::ReadError, "ROW 2, COLUMN 1"},
      {"empty file", "", ReaderError::BadSize, ""},
      {"a header only", "a,b\r\n\r\n", ReaderError::BadSize, ""},
      {"40000 columns", wide, ReaderError::BadSize, "ROW 1"},
      {"more values than the pool holds", tooMany, ReaderError::NoMemory, "ROW 71"},
  };
  for (const Case& c : cases) {
    test::RecordingSink sink;
    std::string where;
    EXPECT_EQ(readText(c.text, sink, &where), c.error) << c.what;
    EXPECT_EQ(where, c.where) << c.what;
    // Even an error in the last row must leave nothing started, so the reader has to accept the
    // whole text before it starts the matrix.
    EXPECT_EQ(sink.created, 0) << c.what;
    EXPECT_FALSE(sink.finished) << c.what;
  }

  // A single line of 200 MB: refused by its length after 16 MB.
  test::ZeroBytes sparse(size_t{200} << 20);
  test::RecordingSink sink;
  std::string where;
  EXPECT_EQ(readFrom(sparse, sink, &where), ReaderError::NoMemory);
  EXPECT_EQ(where, "ROW 1");
  // The margin of 1 MiB allows for reading ahead in blocks.
  EXPECT_LT(sparse.taken, ByteLines::kLongestLine + (size_t{1} << 20));
  EXPECT_EQ(sink.created, 0);
}

}  // namespace
}  // namespace zv
