/*
 * Checks the Matrix Market writer and reader against exact text, exact bits and exact error
 * places. written() lets the writer fill a real file in a temporary directory and returns its
 * text, while readText() feeds a string straight to the reader. The round trip chains the two:
 * values go out as text and must come back with the same bits. Two tables then drive the reader
 * alone, one with texts it accepts and one with texts it rejects. Values are held column by column
 * throughout, and the reader's output is judged by what a RecordingSink has noted.
 */
#include "exchange/matrix_market.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "exchange/byte_stream.h"
#include "exchange_fixtures.h"

namespace zv {
namespace {

// The file the writer makes of the matrix.
std::string written(const std::string& name, int16_t rows, int16_t cols, const std::vector<double>& values) {
  test::TempDir dir;
  ByteStream out;
  EXPECT_TRUE(out.create(dir.path() / "M.MTX"));
  // Only a bare pointer goes to the writer, so the vector must hold at least rows * cols values.
  // Failures are noted with EXPECT because ASSERT cannot be used in a function that returns a
  // value.
  EXPECT_EQ(writeMatrixMarket(out, {makeName(name), values.data(), rows, cols, 0}), WriteResult::Ok);
  EXPECT_TRUE(out.close());
  // The file is read after close(), so the text is that of a finished write.
  return dir.read("M.MTX");
}

// The reader leaves the place of an error in the request, which is local to this function, so it
// is copied out before returning. Tests that only need the code leave the pointer null.
ReaderError readText(const std::string& text, test::RecordingSink& sink, std::string* where = nullptr) {
  StringBytes in(text);
  ReadRequest request{.internalName = makeName("M")};
  const ReaderError e = readMatrixMarket(in, request, sink);
  if (where != nullptr) *where = request.where;
  return e;
}

// Compares bytes because == would not do: a NaN is unequal to itself, and -0.0 equals 0.0. The
// sizes are compared first so that memcmp never runs past the shorter vector.
bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

TEST(MatrixMarketWriter, WritesARealGeneralArrayColumnByColumnInShortestText) {
  const double inf = std::numeric_limits<double>::infinity();
  // The values run down the columns, so 0.1 and -0 are column 1. The sum 0.1 + 0.2 needs all 17
  // digits to be told from 0.3, while 0.1 must not be padded to that length.
  EXPECT_EQ(written("STIFF", 2, 3, {0.1, -0.0, 0.1 + 0.2, 1e-300, inf, -123456789.123}),
            "%%MatrixMarket matrix array real general\n"
            "% STIFF\n"
            "2 3\n"
            "0.1\n-0\n0.30000000000000004\n1e-300\ninf\n-123456789.123\n");
  EXPECT_EQ(written("N", 1, 2, {-inf, std::nan("")}),
            "%%MatrixMarket matrix array real general\n% N\n1 2\n-inf\nnan\n");
}

TEST(MatrixMarket, ValuesReadBackBitForBit) {
  // Twelve values for 3 x 4, chosen at the edges of double: 5e-324 is the smallest subnormal,
  // 2.2250738585072014e-308 the smallest normal number and 1.7976931348623157e308 the largest
  // finite one. One digit too few in the text would change the bits of some of them.
  const std::vector<double> values = {0.1,
                                      0.1 + 0.2,
                                      1e-300,
                                      5e-324,
                                      -123456789.123,
                                      -0.0,
                                      1.7976931348623157e308,
                                      2.2250738585072014e-308,
                                      std::numeric_limits<double>::infinity(),
                                      -std::numeric_limits<double>::infinity(),
                                      std::numeric_limits<double>::quiet_NaN(),
                                      1e21};
  test::RecordingSink sink;
  ASSERT_EQ(readText(written("R", 3, 4, values), sink), ReaderError::None);
  EXPECT_EQ(sink.rows, 3);
  EXPECT_EQ(sink.cols, 4);
  EXPECT_TRUE(sameBits(sink.values, values));
  EXPECT_TRUE(sink.finished);
}

TEST(MatrixMarketReader, ReadsEveryStorageFieldAndSymmetry) {
  // For symmetric arrays the text holds only the lower part. In the 3 x 3 case 1 2 3 fill column
  // 1, 4 5 go to (2,2) and (3,2), and 6 to (3,3); mirroring gives 1 2 3, 2 4 5, 3 5 6. The
  // skew-symmetric array leaves out the diagonal too, which becomes 0, and the mirrored values
  // change sign. A coordinate entry may lie above the diagonal: 2 3 7 also sets (3,2).
  struct Case {
    const char* what;
    std::string text;
    int32_t rows;
    int32_t cols;
    std::vector<double> values;  // column by column
  } cases[] = {
      {"array, general", "%%MatrixMarket matrix array real general\n2 2\n1\n2\n3\n4\n", 2, 2, {1, 2, 3, 4}},
      {"words in any case, comments and blank lines, \\r\\n",
       "%%matrixmarket MATRIX Array Double GENERAL\r\n%comment\r\n\r\n  2   1 \r\n% between\r\n1.5\r\n\r\n-2e3\r\n",
       2,
       1,
       {1.5, -2000}},
      {"array values in any case of inf and nan, several on a line",
       "%%MatrixMarket matrix array real general\n1 3\nINF -Inf +2.5\n",
       1,
       3,
       {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(), 2.5}},
      {"array, symmetric: the lower part column by column",
       "%%MatrixMarket matrix array integer symmetric\n3 3\n1\n2\n3\n4\n5\n6\n",
       3,
       3,
       {1, 2, 3, 2, 4, 5, 3, 5, 6}},
      {"array, skew-symmetric: below the diagonal",
       "%%MatrixMarket matrix array real skew-symmetric\n3 3\n1\n2\n3\n",
       3,
       3,
       {0, 1, 2, -1, 0, 3, -2, -3, 0}},
      {"coordinate, an entry given twice is summed",
       "%%MatrixMarket matrix coordinate real general\n% NAME\n2 3 3\n1 3 2.5\n2 1 -1\n1 3 0.5\n",
       2,
       3,
       {0, -1, 0, 0, 3, 0}},
      {"coordinate, symmetric: mirrored off the diagonal",
       "%%MatrixMarket matrix coordinate real symmetric\n3 3 3\n1 1 4\n3 1 2\n2 3 7\n",
       3,
       3,
       {4, 0, 2, 0, 0, 7, 2, 7, 0}},
      {"coordinate, skew-symmetric",
       "%%MatrixMarket matrix coordinate integer skew-symmetric\n2 2 1\n2 1 5\n",
       2,
       2,
       {0, 5, -5, 0}},
      {"coordinate, pattern: every entry 1.0",
       "%%MatrixMarket matrix coordinate pattern general\n2 2 2\n1 2\n2 1\n",
       2,
       2,
       {0, 1, 1, 0}},
      {"coordinate without entries", "%%MatrixMarket matrix coordinate real general\n1 2 0\n", 1, 2, {0, 0}},
      {"the last line without its end", "%%MatrixMarket matrix coordinate real general\n1 1 1\n1 1 9", 1, 1, {9}},
  };
  for (const Case& c : cases) {
    test::RecordingSink sink;
    ASSERT_EQ(readText(c.text, sink), ReaderError::None) << c.what;
    EXPECT_EQ(sink.name, makeName("M")) << c.what;
    EXPECT_EQ(sink.rows, c.rows) << c.what;
    EXPECT_EQ(sink.cols, c.cols) << c.what;
    // This comparison by value takes -0.0 for 0.0, so the sign of a zero made by a skew-symmetric
    // mirror does not matter here.
    EXPECT_EQ(sink.values, c.values) << c.what;
    EXPECT_TRUE(sink.finished) << c.what;
    EXPECT_EQ(sink.outside, 0) << c.what;
  }
}

TEST(MatrixMarketReader, BadFilesGiveTheirErrorAndFinishNothing) {
  const std::string array = "%%MatrixMarket matrix array real general\n";
  const std::string coordinate = "%%MatrixMarket matrix coordinate real general\n";
  struct Case {
    const char* what;
    std::string text;
    ReaderError error;
    const char* where;
    bool created;  // the sink was asked for the matrix before the error was found
  } cases[] = {
      {"complex", "%%MatrixMarket matrix coordinate complex general\n1 1 1\n1 1 1 0\n", ReaderError::Complex, "LINE 1",
       false},
      {"hermitian", "%%MatrixMarket matrix array real hermitian\n1 1\n1\n", ReaderError::Complex, "LINE 1", false},
      {"no rows", array + "0 3\n", ReaderError::BadSize, "LINE 2", false},
      {"40000 x 1 declared", array + "40000 1\n", ReaderError::BadSize, "LINE 2", false},
      {"a size beyond 64 bits", array + "99999999999999999999 1\n", ReaderError::BadSize, "LINE 2", false},
      {"symmetric and not square", "%%MatrixMarket matrix array real symmetric\n2 3\n", ReaderError::BadSize, "LINE 2",
       false},
      {"an entry at (0, 1)", coordinate + "2 2 1\n0 1 5\n", ReaderError::BadSize, "LINE 3", true},
      {"an entry beyond the columns", coordinate + "2 2 2\n1 1 1\n%\n1 3 5\n", ReaderError::BadSize, "LINE 5", true},
      {"larger than the pool", array + "100 100\n", ReaderError::NoMemory, "", false},
      {"truncated array", array + "2 2\n1\n2\n3\n", ReaderError::PrematureEnd, "", true},
      {"truncated coordinates", coordinate + "2 2 3\n1 1 1\n2 2 1\n", ReaderError::PrematureEnd, "", true},
      {"banner only", array, ReaderError::PrematureEnd, "", false},
      {"empty file", "", ReaderError::PrematureEnd, "", false},
      {"a banner of a vector", "%%MatrixMarket vector array real general\n2\n1\n2\n", ReaderError::ReadError, "LINE 1",
       false},
      {"a banner of another storage", "%%MatrixMarket matrix cordinate real general\n1 1 1\n1 1 1\n",
       ReaderError::ReadError, "LINE 1", false},
      {"an unknown field", "%%MatrixMarket matrix array quaternion general\n1 1\n1\n", ReaderError::ReadError, "LINE 1",
       false},
      {"an unknown symmetry", "%%MatrixMarket matrix array real diagonal\n1 1\n1\n", ReaderError::ReadError, "LINE 1",
       false},
      {"a pattern array", "%%MatrixMarket matrix array pattern general\n1 1\n", ReaderError::ReadError, "LINE 1",
       false},
      {"no banner", "1,2\n3,4\n", ReaderError::ReadError, "LINE 1", false},
      {"a size line of three in an array", array + "2 2 4\n", ReaderError::ReadError, "LINE 2", false},
      {"a size that is no number", array + "2 two\n", ReaderError::ReadError, "LINE 2", false},
      {"a value that is no number", array + "1 2\n1.5\n1,5\n", ReaderError::ReadError, "LINE 4", true},
      {"an index that is no integer", coordinate + "2 2 1\n1.0 1 5\n", ReaderError::ReadError, "LINE 3", true},
      {"an entry without its value", coordinate + "2 2 1\n1 1\n", ReaderError::ReadError, "LINE 3", true},
      {"more values than declared", array + "1 1\n1\n2\n", ReaderError::ReadError, "LINE 4", true},
      {"more values on the last line", array + "1 2\n1 2 3\n", ReaderError::ReadError, "LINE 3", true},
      {"more entries than declared", coordinate + "2 2 1\n1 1 1\n% c\n2 2 1\n", ReaderError::ReadError, "LINE 5", true},
  };
  for (const Case& c : cases) {
    test::RecordingSink sink;
    std::string where;
    // EXPECT lets the remaining cases run after a mismatch, and the case's description in the
    // message tells which one it was.
    EXPECT_EQ(readText(c.text, sink, &where), c.error) << c.what;
    EXPECT_EQ(where, c.where) << c.what;
    EXPECT_EQ(sink.created, c.created ? 1 : 0) << c.what;
    EXPECT_FALSE(sink.finished) << c.what;
    EXPECT_EQ(sink.outside, 0) << c.what;
  }
}

}  // namespace
}  // namespace zv
