#pragma once
// What an exchange-format writer is given, and what it reports.

#include <cstdint>

#include "store/directory_record.h"

namespace zv {

struct MatrixToWrite {
  // The name the file gives the matrix (the file manager's external name).
  MatrixName name;
  // Column by column with leading dimension rows.
  const double* values;
  int16_t rows;
  int16_t cols;
  // The directory's form (matrix_form).
  int16_t form;
};

enum class WriteResult {
  Ok,
  TermsExceedLimits,  // a value the format cannot hold: nothing of the matrix is written
  TooLarge,           // more rows or columns than the format holds: nothing is written
  Failed,             // the file did not take what was written; its stream says why
};

}  // namespace zv
