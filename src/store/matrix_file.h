#pragma once
// The file NAME.PID that backs every matrix: a name record, an 18-byte header, runs of nonzero
// values column by column, and an end record.

#include <cstdint>
#include <filesystem>
#include <string>

#include "store/directory_record.h"
#include "store/store_context.h"

namespace zv {

struct MatrixStatus {
  int32_t nonzeroCount = 0;
  int16_t form = 0;
};

// Counts the nonzero values and classifies the form: 1 rectangular, 2 square, 3 symmetric within
// a relative 1e-15. values is column-major with leading dimension rows.
MatrixStatus matrixStatus(const double* values, int16_t rows, int16_t cols);

// The file name of a matrix of the current problem; empty when the name cannot make one.
std::string matrixFileName(StoreContext ctx, const MatrixName& name);

// Writes the matrix's file from the values (leading dimension rows); the header takes the stamps
// from the record and the nonzero count and form from the values (the record learns them too).
// On success the record's fileState becomes -1; on failure a message is shown, the previous file
// stays as it was and false is returned. A matrix with a dimension of 0 gets no file: nothing is
// written and the record stays as it is (true).
bool writeMatrixFile(StoreContext ctx, const MatrixName& name, DirectoryRecord& record, const double* values,
                     int16_t rows, int16_t cols);

// Loads the file's values into the pool block at `position` (leading dimension rows) and
// refreshes the record from the header. An undefined matrix, a missing file, one that cannot be
// opened (with the system's reason) or a damaged one is reported on row 24 and gives false with
// the pool untouched. The header must describe exactly
// the record's size, so the values can never leave the block allocated for them.
bool readMatrixFile(StoreContext ctx, const MatrixName& name, DirectoryRecord& record, int32_t position);

// Unreadable: the file cannot be opened; DamagedName: its first record is no name;
// DamagedHeader: the name was read but the header is bad.
enum class HeaderCheck { Ok, Unreadable, DamagedName, DamagedHeader };

// Reads the stored name and the header of a matrix file, as the start-up does to verify a listed
// file. On Ok the record's stamps, counts, shape, form and size are set from the header; on
// Unreadable `why` (when given) receives the system's reason.
HeaderCheck readMatrixFileHeader(const std::filesystem::path& file, int32_t poolSize, MatrixName& storedName,
                                 DirectoryRecord& record, std::string* why = nullptr);

}  // namespace zv
