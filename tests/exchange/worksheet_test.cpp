/*
 * Exercises the worksheet writer and reader on images built in memory or stored in a temporary
 * directory. The writer tests split an image into records and compare opcodes, sizes and bodies.
 * The reader tests assemble records with small builders and read them either through a SheetBench
 * into the workbook's pool or through StringBytes into a recording sink. Matrix values lie column
 * by column in memory, whereas the writer emits cells row by row with zero-based column and row,
 * so expected lists on the two sides are ordered differently.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "exchange/read_matrix.h"
#include "exchange/worksheet_reader.h"
#include "exchange/worksheet_writer.h"
#include "exchange_fixtures.h"
#include "platform/record_file.h"

namespace zv {
namespace {

using namespace std::string_literals;
using test::le16;
using test::leDouble;

std::string bytesOf(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// The records of a worksheet image up to EOF, as (opcode, body); the rest after EOF in `tail`.
std::vector<std::pair<uint16_t, std::string>> recordsOf(const std::string& image, std::string& tail) {
  std::vector<std::pair<uint16_t, std::string>> records;
  size_t at = 0;
  // A record is an opcode and a body length, both 16-bit little-endian, followed by the body.
  // Opcode 1 ends the walk; without it the loop runs until fewer than four header bytes remain.
  while (at + 4 <= image.size()) {
    const auto* p = reinterpret_cast<const uint8_t*>(image.data() + at);
    const uint16_t opcode = static_cast<uint16_t>(p[0] | p[1] << 8);
    const uint16_t length = static_cast<uint16_t>(p[2] | p[3] << 8);
    records.emplace_back(opcode, image.substr(at + 4, length));
    at += 4 + length;
    if (opcode == 1) break;
  }
  // The image must hold whole records: a length that runs past its end leaves `at` beyond the
  // size, and substr then throws.
  tail = image.substr(at);
  return records;
}

// The s suffix keeps the embedded zero bytes; built from a plain literal, the string would stop at
// the first one.
const std::string kUndefined = "\xFF\xFF\x00\x00\xFF\xFF\x00\x00"s;

TEST(WorksheetWriter, OneByOneIsTheSettingsOneCellAndTheEnd) {
  const double v = 2.5;
  const std::string image = bytesOf(worksheetImage(&v, 1, 1));
  // The 27 bodies listed below add up to 1157 bytes, their headers to 108 and the tail to 3, which
  // makes 1268.
  ASSERT_EQ(image.size(), 1268u);
  std::string tail;
  const auto records = recordsOf(image, tail);
  const std::vector<std::pair<uint16_t, size_t>> layout = {
      {0x00, 2},   {0x06, 8},   {0x2F, 1},  {0x02, 1},  {0x03, 1}, {0x04, 1},  {0x05, 1},   {0x07, 31}, {0x18, 25},
      {0x19, 25},  {0x1A, 8},   {0x30, 1},  {0x1C, 8},  {0x1B, 8}, {0x1D, 9},  {0x23, 9},   {0x20, 16}, {0x24, 1},
      {0x25, 242}, {0x26, 242}, {0x27, 40}, {0x28, 10}, {0x29, 1}, {0x2A, 16}, {0x2D, 437}, {0x0E, 13}, {0x01, 0}};
  ASSERT_EQ(records.size(), layout.size());
  for (size_t k = 0; k < layout.size(); ++k) {
    EXPECT_EQ(records[k].first, layout[k].first) << k;
    EXPECT_EQ(records[k].second.size(), layout[k].second) << k;
  }
  // The cell follows 25 settings records: 1144 bytes of bodies and 25 headers of 4 bytes give
  // offset 1244.
  EXPECT_EQ(image.find("\x0E\x00\x0D\x00"s), 1244u);
  EXPECT_EQ(records[0].second, le16(0x0404));
  // With a single cell the range both starts and ends at column 0, row 0, so all four words are
  // zero.
  EXPECT_EQ(records[1].second, std::string(8, '\0'));
  EXPECT_EQ(records[7].second, le16(0) + le16(0) + "\x00\x71"s + le16(9) + le16(8) + le16(20) + std::string(12, '\0') +
                                   le16(4) + le16(4) + le16(72) + "\x00"s);
  EXPECT_EQ(records[8].second, "\x00"s + kUndefined + kUndefined + kUndefined);
  EXPECT_EQ(records[9].second, kUndefined + kUndefined + kUndefined + "\x00"s);
  EXPECT_EQ(records[14].second, kUndefined + "\x00"s);
  EXPECT_EQ(records[18].second, std::string(242, '\0'));
  EXPECT_EQ(records[21].second, le16(4) + le16(74) + le16(66) + le16(2) + le16(2));
  EXPECT_EQ(records[22].second, "'");
  // Builds the 437-byte body in pieces: 13 ranges of 8 bytes, then 3 + 6 + 320 + 4 bytes.
  std::string graph;
  for (int k = 0; k < 13; ++k) graph += kUndefined;
  graph += "\x04\x00\x00"s + std::string(6, '\x03') + std::string(320, '\0') + "\x71\x71\x01\x00"s;
  EXPECT_EQ(records[24].second, graph);
  // A cell body is one leading byte, the column and row words and an 8-byte double, 13 bytes in
  // all.
  EXPECT_EQ(records[25].second, "\x10\x00\x00\x00\x00"s + leDouble(2.5));
  EXPECT_EQ(tail, "\x1B\x00\x00"s);
}

TEST(WorksheetWriter, CellsGoRowByRowZerosIncluded) {
  const std::vector<double> v = {11, 21, 12, 0, 13, 23};  // 2 x 3, column by column
  const std::string image = bytesOf(worksheetImage(v.data(), 2, 3));
  std::string tail;
  const auto records = recordsOf(image, tail);
  // The last cell of a 2 x 3 matrix is column 2, row 1; the column is stored before the row.
  EXPECT_EQ(records[1].second, le16(0) + le16(0) + le16(2) + le16(1));
  // Triples of column, row and value in file order. The value comes from index column * 2 + row,
  // so column 1, row 0 takes v[2] = 12.
  const double expected[6][3] = {{0, 0, 11}, {1, 0, 12}, {2, 0, 13}, {0, 1, 21}, {1, 1, 0}, {2, 1, 23}};
  for (int k = 0; k < 6; ++k) {
    const auto& [c, r, value] = expected[k];
    // Records 0 to 24 are the settings, so cell k is record 25 + k.
    EXPECT_EQ(records[25 + static_cast<size_t>(k)].second,
              "\x10"s + le16(static_cast<int>(c)) + le16(static_cast<int>(r)) + leDouble(value))
        << k;
  }
  EXPECT_EQ(tail, "\x1B\x00"s);
  // Each cell takes a 4-byte header and a 13-byte body, so six take 102 bytes. With the settings,
  // the EOF header and the tail the image is 1352 bytes.
  EXPECT_EQ(image.size(), 1244u + 6 * 17 + 4 + 2);
}

// Worksheet records built by hand, as other programs write them.
std::string rec(int opcode, const std::string& body) {
  // The length word follows the body given, so a test makes a record of the wrong size by passing
  // a body of that size.
  return le16(opcode) + le16(static_cast<int>(body.size())) + body;
}
// The default is the version word the writer emits; the table of bad files expects 0x0406 to be
// refused.
std::string bof(int version = 0x0404) { return rec(0, le16(version)); }
std::string range(int c0, int r0, int c1, int r1) { return rec(6, le16(c0) + le16(r0) + le16(c1) + le16(r1)); }
std::string number(int c, int r, double v) { return rec(0x0E, "\x71"s + le16(c) + le16(r) + leDouble(v)); }
std::string integer(int c, int r, int v) { return rec(0x0D, "\x71"s + le16(c) + le16(r) + le16(v)); }
// The result stands right after the cell's position. The word 5 behind it is the length of the
// formula bytes that follow.
std::string formula(int c, int r, double v) {
  return rec(0x10, "\x71"s + le16(c) + le16(r) + leDouble(v) + le16(5) + "\x01\x00\x00\x00\x03"s);
}
std::string label(int c, int r, const std::string& text) {
  return rec(0x0F, "\x71"s + le16(c) + le16(r) + "'" + text + '\0');
}
const std::string kEof = rec(1, "");

// Puts the given bytes in S.WKS inside a started problem and opens them. The stream stays open
// between calls of read, so a second call goes on where the first stopped. It is declared after
// the bench and is therefore destroyed before the directory that holds its file.
struct SheetBench {
  test::TestBench t;
  ByteStream in;
  explicit SheetBench(const std::string& bytes) {
    test::startMarkedProblem(t);
    t.dir.write("S.WKS", bytes);
    EXPECT_TRUE(in.openForReading(t.dir.path() / "S.WKS"));
  }
  ReaderError read(const char* name = "W") {
    ReadRequest request{.internalName = makeName(name)};
    // Local to the call, so by the time a test looks at the pool this object has been destroyed,
    // whether the read succeeded or failed.
    ReadMatrix into(t.wb);
    return readWorksheet(in, request, into);
  }
};

// A matrix beyond the worksheet's 2048 rows or 256 columns is refused and its file left as it was.
TEST(WorksheetWriter, RefusesMoreRowsOrColumnsThanAWorksheetHas) {
  test::TempDir dir;
  const std::vector<double> v(2049, 1.0);
  const std::string earlier = "EARLIER";
  // Each shape is one past a single limit: 2049 rows with one column, then 257 columns with one
  // row. The 2049 values cover both.
  for (const auto& [rows, cols] : {std::pair<int16_t, int16_t>{2049, 1}, {1, 257}}) {
    ByteStream out;
    ASSERT_TRUE(out.create(dir.path() / "W.WKS"));
    ASSERT_TRUE(out.write(std::span(reinterpret_cast<const uint8_t*>(earlier.data()), earlier.size())));
    EXPECT_EQ(writeWorksheet(out, {makeName("W"), v.data(), rows, cols, 0}), WriteResult::TooLarge);
    ASSERT_TRUE(out.close());
    EXPECT_EQ(dir.read("W.WKS"), earlier);
  }
}

TEST(WorksheetReader, ReadsBackWhatTheWriterWroteAndNothingAfterIt) {
  // These values show a lossy path: 1/3 is rounded in binary, 5e-310 is subnormal, and -0.0
  // differs from 0 only in its sign bit.
  const std::vector<double> v = {1.0 / 3, -0.0, 1e300, 0, 5e-310, -7};
  const std::vector<uint8_t> image = worksheetImage(v.data(), 3, 2);
  SheetBench b(bytesOf(image));
  ASSERT_EQ(b.read(), ReaderError::None);
  const std::vector<double> back = test::matrixValues(b.t, "W");
  ASSERT_EQ(back.size(), v.size());
  // Compares bytes, because == would accept 0.0 in place of -0.0.
  EXPECT_EQ(std::memcmp(back.data(), v.data(), v.size() * sizeof(double)), 0);
  EXPECT_EQ(test::matrixRecord(b.t, "W")->rows, 3);
  // Neither 0 nor -0.0 counts as a used term, which leaves four of the six values.
  EXPECT_EQ(test::matrixRecord(b.t, "W")->usedTerms, 4);
  // The stream stands after the first worksheet's end: a second read finds no worksheet there.
  EXPECT_NE(b.read("W2"), ReaderError::None);
}

TEST(WorksheetReader, TakesIntegerNumberAndFormulaCellsAndPassesOverTheRest) {
  SheetBench b(bof() + range(0, 0, 1, 2) + rec(0x07, std::string(31, '\0')) + label(0, 0, "TITLE") +
               integer(1, 0, -12) + number(0, 1, 2.5) + formula(1, 1, 42.0) + rec(0x0C, "\x71"s + le16(0) + le16(2)) +
               rec(0x99, std::string(300, 'z')) + number(1, 2, 9) + kEof + number(0, 2, 99));
  ASSERT_EQ(b.read(), ReaderError::None);
  // Three rows by two columns. The label at (0, 0) and the 0x0C record at (0, 2) leave zeros, and
  // the 99 after EOF must not replace the zero at index 2.
  EXPECT_EQ(test::matrixValues(b.t, "W"), (std::vector<double>{0, 2.5, 0, -12, 42, 9}));
  EXPECT_EQ(test::matrixRecord(b.t, "W")->form, matrix_form::Rectangular);
}

TEST(WorksheetReader, ARangeAwayFromA1PlacesItsFirstCellAtElementOneOne) {
  // The range covers columns 1 to 2 and rows 2 to 3, so the cell at column 2, row 2 becomes
  // element (1, 2), index 2. Cells before, beside and below the range are dropped, and 0xFFFF
  // coordinates must not wrap round into it.
  SheetBench b(bof() + range(1, 2, 2, 3) + number(0, 0, 100) + number(1, 2, 1) + number(2, 2, 2) + number(1, 3, 3) +
               number(2, 3, 4) + number(3, 3, 200) + number(2, 4, 300) + number(0xFFFF, 0xFFFF, 400) + kEof);
  ASSERT_EQ(b.read(), ReaderError::None);
  EXPECT_EQ(test::matrixValues(b.t, "W"), (std::vector<double>{1, 3, 2, 4}));
  EXPECT_TRUE(test::poolUntouchedOutside(b.t, 1));
}

// The reader on its own: bytes in, the matrix delivered to a recording sink.
TEST(WorksheetReader, ReadsBytesIntoASink) {
  ReadRequest request{.internalName = makeName("W")};
  test::RecordingSink sink;
  StringBytes in(bof() + range(0, 0, 1, 1) + number(0, 0, 1.5) + integer(1, 0, -4) + number(0, 1, 2) + number(5, 5, 9) +
                 kEof);
  ASSERT_EQ(readWorksheet(in, request, sink), ReaderError::None);
  EXPECT_EQ(sink.name, makeName("W"));
  EXPECT_EQ(sink.rows, 2);
  EXPECT_EQ(sink.cols, 2);
  // The integer at column 1, row 0 lands at index 2; the cell at (1, 1) is absent from the bytes
  // and stays zero.
  EXPECT_EQ(sink.values, (std::vector<double>{1.5, 2, -4, 0}));
  EXPECT_TRUE(sink.finished);
  // Zero although the bytes hold a cell at (5, 5): the reader is expected to drop it before it
  // reaches the sink.
  EXPECT_EQ(sink.outside, 0);

  // Cut short: the matrix is started and never finished.
  test::RecordingSink cut;
  StringBytes shortened(bof() + range(0, 0, 1, 1) + number(0, 0, 1.5));
  EXPECT_EQ(readWorksheet(shortened, request, cut), ReaderError::PrematureEnd);
  EXPECT_EQ(cut.created, 1);
  EXPECT_FALSE(cut.finished);
}

TEST(WorksheetReader, BadFilesGiveTheirErrorAndNeverWriteOutsideTheMatrix) {
  // A valid start for a 2 x 2 matrix. Cases that append a defect to it fail after storage is
  // claimed; those that fail in the version or range claim nothing. Its first 12 bytes are the
  // 6-byte opening record, the RANGE header and only 2 bytes of the range.
  const std::string head = bof() + range(0, 0, 1, 1);
  struct Case {
    const char* what;
    std::string bytes;
    ReaderError error;
    bool claimed;  // storage for the 2 x 2 was claimed (and given back)
  } cases[] = {
      {"empty file", "", ReaderError::PrematureEnd, false},
      {"cut in the first record", bof().substr(0, 5), ReaderError::PrematureEnd, false},
      {"version 0x0406", bof(0x0406) + range(0, 0, 1, 1) + kEof, ReaderError::NotAWorksheet, false},
      {"not a worksheet", "hello, world", ReaderError::NotAWorksheet, false},
      {"no RANGE second", bof() + number(0, 0, 1) + range(0, 0, 1, 1) + kEof, ReaderError::NotAWorksheet, false},
      {"RANGE of 9 bytes", bof() + rec(6, std::string(9, '\0')) + kEof, ReaderError::NotAWorksheet, false},
      {"cut in RANGE", head.substr(0, 12), ReaderError::PrematureEnd, false},
      {"undefined range", bof() + range(0xFFFF, 0, 0xFFFF, 0) + kEof, ReaderError::BadSize, false},
      {"end before start", bof() + range(3, 0, 1, 1) + kEof, ReaderError::BadSize, false},
      {"beyond the pool", bof() + range(0, 0, 99, 99) + kEof, ReaderError::NoMemory, false},
      {"INTEGER of 8 bytes", head + rec(0x0D, std::string(8, '\0')) + kEof, ReaderError::NotAWorksheet, true},
      {"NUMBER of 12 bytes", head + rec(0x0E, std::string(12, '\0')) + kEof, ReaderError::NotAWorksheet, true},
      {"FORMULA shorter than its result", head + rec(0x10, std::string(9, '\0')) + kEof, ReaderError::NotAWorksheet,
       true},
      {"no EOF record", head + number(0, 0, 1), ReaderError::PrematureEnd, true},
      {"cut inside a cell", head + number(0, 0, 1).substr(0, 10), ReaderError::PrematureEnd, true},
      {"cut inside a skipped record", head + rec(0x25, std::string(242, '\0')).substr(0, 100),
       ReaderError::PrematureEnd, true},
      {"cut in a length word", head + "\x25\x00\xF2"s, ReaderError::PrematureEnd, true},
  };
  for (const Case& c : cases) {
    SheetBench b(c.bytes);
    EXPECT_EQ(b.read(), c.error) << c.what;
    // No half-read matrix is left, and its storage is free again.
    EXPECT_EQ(test::matrixRecord(b.t, "W"), nullptr) << c.what;
    EXPECT_EQ(b.t.wb.store.state.highWater, 0) << c.what;
    // A claimed 2 x 2 may leave its four elements changed even though the storage was given back,
    // so the check is told to allow for them.
    EXPECT_TRUE(test::poolUntouchedOutside(b.t, 1, c.claimed ? 4 : 0)) << c.what;
  }
}

}  // namespace
}  // namespace zv
