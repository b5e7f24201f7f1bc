/*
 * Builds a complete worksheet in memory and writes it to the stream in one go. The settings
 * records are constant; only the range, the cells and the padding depend on the matrix. Each
 * record states its length before its body is appended, so the lengths and the calls that follow
 * them must be changed together.
 */
#include "exchange/worksheet_writer.h"

#include <initializer_list>

#include "exchange/worksheet_format.h"
#include "platform/record_file.h"
#include "store/column_major.h"

namespace zv {

namespace {

using namespace worksheet;

// Appends to a vector it only refers to, which must outlive it.
class Image {
 public:
  explicit Image(std::vector<uint8_t>& bytes) : bytes_(bytes) {}

  // Starts a record; its body follows through the calls below.
  void record(uint16_t opcode, uint16_t length) {
    // Writes the four header bytes only. Nothing checks the length against the body; a mismatch
    // would make a reader take body bytes for the next opcode.
    word(opcode);
    word(length);
  }
  void word(uint16_t v) {
    bytes_.push_back(static_cast<uint8_t>(v & 0xFF));
    bytes_.push_back(static_cast<uint8_t>(v >> 8));
  }
  void byte(uint8_t v) { bytes_.push_back(v); }
  void bytes(std::initializer_list<uint8_t> list) { bytes_.insert(bytes_.end(), list); }
  void repeat(uint8_t v, size_t n) { bytes_.insert(bytes_.end(), n, v); }
  void words(std::initializer_list<uint16_t> list) {
    for (const uint16_t v : list) word(v);
  }
  // A range that is not defined: column 0xFFFF, row 0 at both corners.
  void undefinedRanges(int n) {
    for (int k = 0; k < n; ++k) words({0xFFFF, 0, 0xFFFF, 0});
  }
  void real(double v) {
    uint8_t le[8];
    putLeDouble(le, v);
    bytes_.insert(bytes_.end(), le, le + 8);
  }

 private:
  std::vector<uint8_t>& bytes_;
};

}  // namespace

std::vector<uint8_t> worksheetImage(const double* values, int16_t rows, int16_t cols) {
  std::vector<uint8_t> bytes;
  const size_t cells = static_cast<size_t>(rows) * static_cast<size_t>(cols);
  // The records before the cells take 1244 bytes, each cell 4 + 13 = 17, and the end at most 4 + 1
  // + 16 = 21, so the vector does not grow while it is filled.
  bytes.reserve(1244 + 17 * cells + 21);
  Image w(bytes);
  w.record(Bof, 2);
  w.word(kVersion);
  w.record(Range, 8);
  // The last column and row count from 0, column first: 3 rows by 2 columns give 0, 0, 1, 2.
  w.words({0, 0, static_cast<uint16_t>(cols - 1), static_cast<uint16_t>(rows - 1)});
  w.record(CalcCount, 1);
  w.byte(0x01);
  w.record(CalcMode, 1);
  w.byte(0xFF);
  w.record(CalcOrder, 1);
  w.byte(0x00);
  w.record(Split, 1);
  w.byte(0x00);
  w.record(Sync, 1);
  w.byte(0xFF);
  // Cursor at A1; column width 9, 8 columns and 20 rows on the screen, no titles, borders of 4,
  // window width 72.
  w.record(Window1, 31);
  w.words({0, 0});
  w.bytes({0x00, 0x71});
  w.words({9, 8, 20, 0, 0, 0, 0, 0, 0, 4, 4, 72});
  w.byte(0x00);
  w.record(Table, 25);
  w.byte(0x00);
  w.undefinedRanges(3);
  w.record(QueryRange, 25);
  // Here the single byte follows the ranges, while in the Table record it precedes them; both
  // bodies are 1 + 3 * 8 = 25 bytes.
  w.undefinedRanges(3);
  w.byte(0x00);
  w.record(PrintRange, 8);
  w.undefinedRanges(1);
  w.record(Unformatted, 1);
  w.byte(0x00);
  w.record(FillRange, 8);
  w.undefinedRanges(1);
  w.record(SortRange, 8);
  w.undefinedRanges(1);
  w.record(PrimarySortKey, 9);
  w.undefinedRanges(1);
  w.byte(0x00);
  w.record(SecondarySortKey, 9);
  w.undefinedRanges(1);
  w.byte(0x00);
  w.record(DistributionRange, 16);
  w.undefinedRanges(2);
  w.record(Protection, 1);
  w.byte(0x00);
  w.record(Footer, 242);
  w.repeat(0x00, 242);
  w.record(Header, 242);
  w.repeat(0x00, 242);
  w.record(Setup, 40);
  w.repeat(0x00, 40);
  // Margins left 4, right 74, page length 66, top 2, bottom 2.
  w.record(Margins, 10);
  w.words({4, 74, 66, 2, 2});
  w.record(LabelFormat, 1);
  w.byte('\'');
  w.record(Titles, 16);
  w.undefinedRanges(2);
  w.record(Graph, 437);
  // The body adds up to 13 * 8 + 3 + 6 + 320 + 4 = 437 bytes.
  w.undefinedRanges(13);
  w.bytes({0x04, 0x00, 0x00});
  w.repeat(0x03, 6);
  w.repeat(0x00, 320);
  w.bytes({0x71, 0x71, 0x01, 0x00});

  const ColumnMajor a(values, rows, cols);
  for (int32_t i = 1; i <= rows; ++i)
    for (int32_t j = 1; j <= cols; ++j) {
      w.record(Number, kNumberLength);
      w.byte(kCellFormat);
      // Column before row, both from 0: element (3, 2) is stored as 1, 2.
      w.words({static_cast<uint16_t>(j - 1), static_cast<uint16_t>(i - 1)});
      w.real(a(i, j));
    }
  w.record(Eof, 0);
  // The closing byte and 1..16 zero bytes after it, as worksheet files of this kind end.
  w.byte(0x1B);
  // Derived from the number of cells, not from bytes.size(). The remainder is 0..15, so at least
  // one zero byte follows: one cell gives 1054 % 16 = 14 and 2 bytes of padding.
  const size_t padding = 16 - (13 * cells + 1041) % 16;
  w.repeat(0x00, padding);
  return bytes;
}

WriteResult writeWorksheet(ByteStream& out, const MatrixToWrite& m) {
  // Tested before the rewind, so a refused matrix leaves the file as it was. It also bounds the
  // image to 524288 cells, about 9 million bytes.
  if (m.rows > kMaxRows || m.cols > kMaxColumns) return WriteResult::TooLarge;
  const std::vector<uint8_t> bytes = worksheetImage(m.values, m.rows, m.cols);
  // The order counts: truncateHere cuts at the position the write reached, and a failed step keeps
  // the later ones from running.
  const bool written = out.rewind() && out.write(bytes) && out.truncateHere() && out.flush();
  return written ? WriteResult::Ok : WriteResult::Failed;
}

}  // namespace zv
