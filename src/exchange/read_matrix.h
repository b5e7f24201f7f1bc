#pragma once
// The store matrix an exchange-file reader fills.

#include <cstdint>

#include "exchange/matrix_sink.h"
#include "store/directory_record.h"

namespace zv {

struct Workbench;

// A matrix being read: new storage in the pool that no directory slot holds yet, the values
// going straight into it. It takes its place only when the reading succeeded (finish): the slot
// of the user matrix of the same name, which it replaces there (so no later slot is renumbered),
// or a new slot after the last one. Until then the directory, and the old matrix with its file,
// are as they were; a reading that fails, or that a hang-up unwinds, gives the storage back, so
// no half-read matrix is left.
class ReadMatrix final : public MatrixSink {
 public:
  explicit ReadMatrix(Workbench& wb) : wb_(wb) {}
  ~ReadMatrix() override;
  ReadMatrix(const ReadMatrix&) = delete;
  ReadMatrix& operator=(const ReadMatrix&) = delete;

  void set(int32_t i, int32_t j, double value) override;
  void add(int32_t i, int32_t j, double value) override;
  // The matrix takes its slot, with its nonzero count and form.
  void finish() override;
  // The pool's size: no matrix of more values is claimed.
  int64_t valueLimit() const override;

 private:
  // Claims the storage, all 0.0. Refused with TooManyMatrices (a new matrix and no slot left) or
  // NoMemory; nothing is claimed then.
  ReaderError start(const MatrixName& name, int32_t rows, int32_t cols) override;
  // The element's place in the pool; null outside the matrix or before it is claimed.
  double* element(int32_t i, int32_t j);

  Workbench& wb_;
  MatrixName name_{};
  DirectoryRecord record_;
  bool claimed_ = false;
};

}  // namespace zv
