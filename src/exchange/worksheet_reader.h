#pragma once
// Reads a worksheet (worksheet_format.h) into a new store matrix: its size from the RANGE record,
// its values from the integer, number and formula cells; every other record is passed over.

#include "exchange/byte_stream.h"
#include "exchange/reader_error.h"
#include "store/directory_record.h"

namespace zv {

struct Workbench;

// Reads from the stream's current position into the user matrix `internalName`, new or replaced
// (ReadMatrix). The matrix covers the worksheet's RANGE: the cell at its first column and row is
// element (1, 1), and a cell outside it is passed over. A failure leaves the directory as it was.
ReaderError readWorksheet(Workbench& wb, ByteStream& in, const MatrixName& internalName);

}  // namespace zv
