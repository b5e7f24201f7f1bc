#pragma once
// One reference to a matrix of the directory: its slot, name, values, shape and record, the five
// things that travel together wherever a matrix is handed on. numeric code takes its plain
// column-major view (view()).

#include <cstdint>

#include "store/column_major.h"
#include "store/directory_record.h"
#include "store/matrix_directory.h"

namespace zv {

struct Store;

struct MatrixRef {
  int16_t slot = 0;
  MatrixName name{' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  double* values = nullptr;  // null when the matrix is not in memory
  int16_t rows = 0;
  int16_t cols = 0;
  DirectoryRecord* record = nullptr;

  bool inMemory() const { return values != nullptr; }
  ColumnMajor<double> view() const { return {values, rows, cols}; }
  // Element (i, j), both from 1.
  double& element(int i, int j) const { return view()(i, j); }
};

// The matrix of directory slot `slot` as it stands: its values when it is in memory.
MatrixRef matrixRef(Store& store, int16_t slot);

}  // namespace zv
