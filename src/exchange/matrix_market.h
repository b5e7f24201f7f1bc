#pragma once
// Matrix Market files: the exchange format of sparse-matrix collections and of the numeric
// programs that read them. A banner line names the object, the storage (array: every value,
// column by column; coordinate: entries "i j value"), the field and the symmetry; comment lines
// start with "%"; a size line follows, then the values. One matrix per file.

#include "exchange/byte_stream.h"
#include "exchange/exchange_source.h"
#include "exchange/matrix_sink.h"
#include "exchange/matrix_to_write.h"
#include "exchange/reader_error.h"

namespace zv {

// Writes the matrix from the start of the file, which then ends after it: the banner of a real
// general array, a comment line "% NAME", the size line and the values column by column, each
// the shortest text that reads back to it. Failed when the file could not take it.
WriteResult writeMatrixMarket(ByteStream& out, const MatrixToWrite& m);

// Reads a matrix in array or coordinate storage, of field real, double, integer or pattern
// (every entry 1.0), general, symmetric or skew-symmetric (the mirrored entries filled in), into
// the sink as request.internalName; banner words in any case, comment and blank lines anywhere
// after the banner. Entries listed twice are summed; the name comment is not used. Errors:
// Complex for a complex or hermitian matrix; BadSize for a size beyond 1..32767, a symmetric one
// that is not square or an entry outside the size; NoMemory for a matrix beyond the sink (before
// any value is read) or a line beyond 16 MB; PrematureEnd for fewer values than declared;
// ReadError for another banner, a field that is no number or more values than declared.
// request.where names the line of an error found on one.
ReaderError readMatrixMarket(ByteSource& in, ReadRequest& request, MatrixSink& into);

}  // namespace zv
