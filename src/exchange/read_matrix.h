#pragma once
// The store matrix an exchange-file reader fills.

#include <cstdint>

#include "exchange/reader_error.h"
#include "store/directory_record.h"

namespace zv {

struct Workbench;

// A matrix being read: new storage in the pool that no directory slot holds yet. It takes its
// place only when the reading succeeded (finish): the slot of the user matrix of the same name,
// which it replaces there (so no later slot is renumbered), or a new slot after the last one.
// Until then the directory, and the old matrix with its file, are as they were; a reading that
// fails, or that a hang-up unwinds, gives the storage back, so no half-read matrix is left.
class ReadMatrix {
 public:
  explicit ReadMatrix(Workbench& wb) : wb_(wb) {}
  ~ReadMatrix();
  ReadMatrix(const ReadMatrix&) = delete;
  ReadMatrix& operator=(const ReadMatrix&) = delete;

  // Claims storage for rows x cols values of matrix `name`, all 0.0. Refused with BadSize (rows
  // or cols below 1 or beyond 32767), TooManyMatrices (a new matrix and no slot left) or
  // NoMemory; nothing is claimed then.
  ReaderError create(const MatrixName& name, int32_t rows, int32_t cols);
  // The values, column-major with leading dimension rows; only after create succeeded.
  double* values();
  // The values are read: the matrix takes its slot, with its nonzero count and form.
  void finish();

 private:
  Workbench& wb_;
  MatrixName name_{};
  DirectoryRecord record_;
  bool claimed_ = false;
};

}  // namespace zv
