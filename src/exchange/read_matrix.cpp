#include "exchange/read_matrix.h"

#include "store/matrix_directory.h"
#include "store/value_pool.h"
#include "workbench/workbench.h"

namespace zv {

ReaderError createReadMatrix(Workbench& wb, const MatrixName& name, int32_t rows, int32_t cols, int16_t& slot) {
  constexpr int32_t kMaxDimension = 32767;
  if (rows < 1 || cols < 1 || rows > kMaxDimension || cols > kMaxDimension) return ReaderError::BadSize;
  switch (prepareNewMatrix(wb, name, static_cast<int16_t>(rows), static_cast<int16_t>(cols), slot)) {
    case CreateResult::LimitExceeded:
      return ReaderError::TooManyMatrices;
    case CreateResult::NoMemory:
      return ReaderError::NoMemory;
    case CreateResult::Ok:
      break;
  }
  const DirectoryRecord& r = wb.store.directory.record(slot);
  zeroValues(r.size, wb.store.pool.ptr(r.poolIndex));
  return ReaderError::None;
}

void finishReadMatrix(Workbench& wb, int16_t slot) { commitNewMatrix(wb, slot); }

void keepPartialMatrix(Workbench& wb, int16_t slot) {
  commitNewMatrix(wb, slot);
  DirectoryRecord& r = wb.store.directory.record(slot);
  r.usedTerms = 0;
  r.form = 0;
}

}  // namespace zv
