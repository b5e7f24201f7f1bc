#pragma once
// Writes one matrix as a complete worksheet (worksheet_format.h) whose cell A1 holds element
// (1, 1): the settings records, a number cell for every element row by row, the end record and
// the closing padding.

#include <cstdint>
#include <vector>

#include "exchange/byte_stream.h"
#include "exchange/matrix_to_write.h"

namespace zv {

// The worksheet's bytes; values is column by column with leading dimension rows, which fit the
// worksheet's rows and columns.
std::vector<uint8_t> worksheetImage(const double* values, int16_t rows, int16_t cols);

// Writes the worksheet from the start of the file, which then ends after it; a worksheet has no
// name or form. TooLarge, with the file untouched, for a matrix of more rows or columns than a
// worksheet has; Failed when the file could not take it.
WriteResult writeWorksheet(ByteStream& out, const MatrixToWrite& m);

}  // namespace zv
