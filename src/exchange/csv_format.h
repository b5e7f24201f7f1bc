#pragma once
// CSV files of one matrix: one matrix row a line, the values separated by a delimiter, as numeric
// programs and spreadsheets write and read them.

#include "exchange/byte_stream.h"
#include "exchange/exchange_source.h"
#include "exchange/matrix_sink.h"
#include "exchange/matrix_to_write.h"
#include "exchange/reader_error.h"

namespace zv {

// Writes the matrix from the start of the file, which then ends after it: a line per row, the
// values separated by commas, each the shortest text that reads back to it, no header, \n line
// ends. Failed when the file could not take it.
WriteResult writeCsv(ByteStream& out, const MatrixToWrite& m);

// Reads the whole source as one matrix into the sink, as request.internalName. A byte-order mark
// at the start is passed over, and so are blank lines; lines may end in \r\n. The delimiter is
// the first comma, semicolon or tab outside quotes on the first line of values; fields may be
// quoted ("" within quotes is one quote), and an empty field is 0.0. The first line is a header,
// and passed over, only when none of its fields reads as a number. A delimiter that ends every
// line ends no field. Errors: BadSize for no values, rows of unequal length or a size beyond
// 32767 (request.where names the row); ReadError for a field that is no number (the row and
// column); NoMemory, before the source is read on, for a line beyond 16 MB or more values than
// the sink holds. Rows are counted as the lines of the file.
ReaderError readCsv(ByteSource& in, ReadRequest& request, MatrixSink& into);

}  // namespace zv
