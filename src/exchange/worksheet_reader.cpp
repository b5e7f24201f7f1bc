/*
 * Checks the head of a worksheet, takes the matrix size from its range and then walks the records,
 * storing cell values in the sink. BOF and RANGE have to be the first two records, since the
 * matrix must be created before a value can be set. The sink's finish comes only after the EOF
 * record was met, so each earlier return leaves the matrix unfinished.
 */
#include "exchange/worksheet_reader.h"

#include <array>

#include "exchange/worksheet_format.h"
#include "platform/record_file.h"

namespace zv {

namespace {

using namespace worksheet;

// Built from single bytes, so neither the machine's byte order nor the alignment of p matters:
// 0x04 0x02 gives 0x0204.
uint16_t word(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// For a status other than Ok only; whatever is not End counts as a read error.
ReaderError failure(ByteStatus status) {
  return status == ByteStatus::End ? ReaderError::PrematureEnd : ReaderError::ReadError;
}

// The cells up to the EOF record, stored into the matrix when they fall inside it.
ReaderError readCells(ByteSource& in, MatrixSink& into, int32_t firstColumn, int32_t firstRow, int32_t rows,
                      int32_t cols) {
  std::array<uint8_t, 13> cell{};
  for (;;) {
    std::array<uint8_t, 2> opcodeBytes{};
    if (const ByteStatus s = in.read(opcodeBytes); s != ByteStatus::Ok) return failure(s);
    const uint16_t opcode = word(opcodeBytes.data());
    // Returns before the length of the EOF record is read, so nothing behind its opcode matters,
    // including the closing padding.
    if (opcode == Eof) return ReaderError::None;
    std::array<uint8_t, 2> lengthBytes{};
    if (const ByteStatus s = in.read(lengthBytes); s != ByteStatus::Ok) return failure(s);
    const uint16_t length = word(lengthBytes.data());
    size_t bodyLength = 0;
    if (opcode == Integer) {
      if (length != kIntegerLength) return ReaderError::NotAWorksheet;
      bodyLength = kIntegerLength;
    } else if (opcode == Number) {
      if (length != kNumberLength) return ReaderError::NotAWorksheet;
      bodyLength = kNumberLength;
    } else if (opcode == Formula) {
      // The stored result comes first; the formula itself follows and is passed over.
      if (length < kNumberLength) return ReaderError::NotAWorksheet;
      // Only the first 13 bytes go into cell, which holds no more. The rest is skipped below so
      // that the next read starts at an opcode: a length of 40 leaves 27 to skip.
      bodyLength = kNumberLength;
    } else {
      if (const ByteStatus s = in.skip(length); s != ByteStatus::Ok) return failure(s);
      continue;
    }
    if (const ByteStatus s = in.read(std::span<uint8_t>(cell.data(), bodyLength)); s != ByteStatus::Ok)
      return failure(s);
    if (opcode == Formula)
      if (const ByteStatus s = in.skip(length - kNumberLength); s != ByteStatus::Ok) return failure(s);
    // The cell's format byte says only how a spreadsheet shows the value.
    const int32_t column = static_cast<int16_t>(word(&cell[1])) - firstColumn;
    const int32_t row = static_cast<int16_t>(word(&cell[3])) - firstRow;
    // The integer is signed, so 0xFFFE becomes -2.0.
    const double value =
        opcode == Integer ? static_cast<double>(static_cast<int16_t>(word(&cell[5]))) : getLeDouble(&cell[5]);
    // Offsets count from 0 and elements from 1: in a range starting at column 2, row 3, the cell
    // at column 4, row 3 is element (1, 3).
    if (column >= 0 && column < cols && row >= 0 && row < rows) into.set(row + 1, column + 1, value);
  }
}

}  // namespace

ReaderError readWorksheet(ByteSource& in, ReadRequest& request, MatrixSink& into) {
  std::array<uint8_t, 6> bof{};
  if (const ByteStatus s = in.read(bof); s != ByteStatus::Ok) return failure(s);
  if (word(&bof[0]) != Bof || word(&bof[2]) != 2 || word(&bof[4]) != kVersion) return ReaderError::NotAWorksheet;
  std::array<uint8_t, 4> rangeHead{};
  if (const ByteStatus s = in.read(rangeHead); s != ByteStatus::Ok) return failure(s);
  if (word(&rangeHead[0]) != Range || word(&rangeHead[2]) != 8) return ReaderError::NotAWorksheet;
  std::array<uint8_t, 8> range{};
  if (const ByteStatus s = in.read(range); s != ByteStatus::Ok) return failure(s);
  // Addresses are signed; an undefined range (column -1) or a negative corner holds no matrix.
  const int32_t startColumn = static_cast<int16_t>(word(&range[0]));
  const int32_t startRow = static_cast<int16_t>(word(&range[2]));
  const int32_t endColumn = static_cast<int16_t>(word(&range[4]));
  const int32_t endRow = static_cast<int16_t>(word(&range[6]));
  if (startColumn < 0 || startRow < 0) return ReaderError::BadSize;
  // Both corners belong to the range, hence the + 1: columns 0 to 4 make 5. The 32-bit type
  // matters, as 0 to 32767 makes 32768, beyond int16_t.
  const int32_t cols = endColumn - startColumn + 1;
  const int32_t rows = endRow - startRow + 1;

  if (const ReaderError e = into.create(request.internalName, rows, cols); e != ReaderError::None) return e;
  if (const ReaderError e = readCells(in, into, startColumn, startRow, rows, cols); e != ReaderError::None) return e;
  into.finish();
  return ReaderError::None;
}

}  // namespace zv
