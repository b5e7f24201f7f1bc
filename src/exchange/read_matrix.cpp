#include "exchange/read_matrix.h"

#include "store/column_major.h"
#include "store/keep_journal.h"
#include "store/matrix_directory.h"
#include "store/matrix_file.h"
#include "store/store_services.h"
#include "store/value_pool.h"
#include "workbench/workbench.h"

namespace zv {

ReadMatrix::~ReadMatrix() {
  if (!claimed_) return;
  // Storage at the top of the pool goes back at once; lower down, the next allocation that
  // passes over it reclaims it.
  StoreState& st = wb_.store.state;
  if (record_.poolIndex + record_.size - 1 == st.highWater) st.highWater = record_.poolIndex - 1;
}

ReaderError ReadMatrix::start(const MatrixName& name, int32_t rows, int32_t cols) {
  StoreState& st = wb_.store.state;
  const bool replacing = findMatrix(wb_.store.directory, st.matrixCount, name) != 0;
  if (!replacing && st.matrixCount + 1 > st.userMatrixLimit) return ReaderError::TooManyMatrices;
  const int64_t size = int64_t{rows} * cols;
  int32_t position = 0;
  // The allocation may write the old matrix of the name to its file and drop it from memory;
  // it stays complete on its file either way.
  if (size > wb_.store.pool.size() || !allocateValues(wb_, static_cast<int32_t>(size), position))
    return ReaderError::NoMemory;
  name_ = name;
  record_ = DirectoryRecord{};
  record_.rows = static_cast<int16_t>(rows);
  record_.cols = static_cast<int16_t>(cols);
  record_.size = static_cast<int32_t>(size);
  record_.poolIndex = position;
  record_.fileState = file_state::MemoryOnly;
  zeroValues(record_.size, wb_.store.pool.ptr(position));
  claimed_ = true;
  return ReaderError::None;
}

int64_t ReadMatrix::valueLimit() const { return wb_.store.pool.size(); }

double* ReadMatrix::element(int32_t i, int32_t j) {
  if (!claimed_ || i < 1 || i > record_.rows || j < 1 || j > record_.cols) return nullptr;
  return &ColumnMajor(wb_.store.pool.ptr(record_.poolIndex), record_.rows, record_.cols)(i, j);
}

void ReadMatrix::set(int32_t i, int32_t j, double value) {
  if (double* e = element(i, j)) *e = value;
}

void ReadMatrix::add(int32_t i, int32_t j, double value) {
  if (double* e = element(i, j)) *e += value;
}

void ReadMatrix::finish() {
  if (!claimed_) return;
  StoreState& st = wb_.store.state;
  stampNow(wb_, 3);
  record_.dateStamp = st.dateStamp;
  record_.timeStamp = st.timeStamp;
  const MatrixStatus status = matrixStatus(wb_.store.pool.ptr(record_.poolIndex), record_.rows, record_.cols);
  record_.usedTerms = status.nonzeroCount;
  record_.form = status.form;
  int16_t slot = findMatrix(wb_.store.directory, st.matrixCount, name_);
  if (slot != 0) {
    // The old file stays until the new values replace it at the keep, like any changed
    // matrix's; what was written of the old matrix since the last keep is worth nothing now.
    MatrixSlot& old = wb_.store.directory.slot(slot);
    if (!dropWorkingFile(wb_, old.name, old.record)) record_.inWorkingFile = old.record.inWorkingFile;
    if (old.record.fileState != file_state::MemoryOnly) record_.fileState = file_state::FileOutdated;
  } else {
    slot = static_cast<int16_t>(st.matrixCount + 1);
    st.matrixCount = slot;
  }
  MatrixSlot& m = wb_.store.directory.slot(slot);
  m.name = name_;
  m.record = record_;
  claimed_ = false;
}

}  // namespace zv
