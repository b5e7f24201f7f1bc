#pragma once
// Reads a worksheet (worksheet_format.h): its size from the RANGE record, its values from the
// integer, number and formula cells; every other record is passed over.

#include "exchange/exchange_source.h"
#include "exchange/matrix_sink.h"
#include "exchange/reader_error.h"

namespace zv {

// Reads from the source's current position into the sink, as matrix request.internalName; a
// worksheet holds one matrix, so the request's external name and position are not used. The
// matrix covers the worksheet's RANGE: the cell at its first column and row is element (1, 1),
// and a cell outside it is passed over. On a failure the matrix started in the sink is not
// finished.
ReaderError readWorksheet(ByteSource& in, ReadRequest& request, MatrixSink& into);

}  // namespace zv
