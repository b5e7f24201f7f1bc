#pragma once
// The store matrix an exchange-file reader creates and fills.

#include <cstdint>

#include "exchange/reader_error.h"
#include "store/directory_record.h"

namespace zv {

struct Workbench;

// Makes a new user matrix `name` of rows x cols values, all 0.0, in slot `slot`. Refused with
// BadSize (rows or cols below 1 or beyond 32767), TooManyMatrices or NoMemory; nothing is
// created then.
ReaderError createReadMatrix(Workbench& wb, const MatrixName& name, int32_t rows, int32_t cols, int16_t& slot);

// The values are read: the matrix counts, with its nonzero count and form.
void finishReadMatrix(Workbench& wb, int16_t slot);

// The reading failed after the matrix was made: it stays with the values read so far, marked
// undefined (usedTerms 0, form 0), so that it is never taken for a complete matrix.
void keepPartialMatrix(Workbench& wb, int16_t slot);

}  // namespace zv
