#include "store/matrix_directory.h"

#include <algorithm>
#include <cstdio>

#include "platform/work_directory.h"
#include "store/matrix_file.h"
#include "store/store_services.h"
#include "workbench/workbench.h"

namespace zv {

MatrixName scratchName(int16_t slot) {
  char text[16];
  std::snprintf(text, sizeof text, "M$%03d", static_cast<int>(slot));
  return makeName(text);
}

int16_t findMatrix(const MatrixDirectory& dir, int16_t count, const MatrixName& name) {
  for (int16_t s = 1; s <= count && s <= kUserSlots; ++s)
    if (dir.slot(s).name == name) return s;
  return 0;
}

bool findMatrix(const Workbench& wb, const MatrixName& name, int16_t& slot) {
  slot = findMatrix(wb.store.directory, wb.store.state.matrixCount, name);
  return slot != 0;
}

bool deleteMatrix(Workbench& wb, int16_t slot) {
  StoreState& st = wb.store.state;
  MatrixDirectory& dir = wb.store.directory;
  if (slot < 1 || slot > st.matrixCount) return false;
  if (dir.record(slot).fileState != file_state::MemoryOnly) {
    const std::string fileName = matrixFileName(wb, dir.slot(slot).name);
    if (!fileName.empty() && !removeFile(wb.workDir, fileName)) {
      wb.screen.flashMessage(24, 0, "Cannot delete " + fileName + "%", 3);
      return false;
    }
  }
  for (int16_t s = slot; s < st.matrixCount; ++s) dir.slot(s) = dir.slot(s + 1);
  dir.slot(st.matrixCount) = MatrixSlot{};
  --st.matrixCount;
  return true;
}

void sortNames(std::span<const MatrixName> names, std::span<int16_t> order) {
  const size_t n = names.size();
  for (size_t i = 0; i < n; ++i) order[i] = static_cast<int16_t>(i + 1);
  auto nameAt = [&](size_t k) -> const MatrixName& { return names[static_cast<size_t>(order[k] - 1)]; };
  bool sorted = true;
  for (size_t i = 1; i < n && sorted; ++i) sorted = !(names[i] < names[i - 1]);
  if (sorted) return;
  // Selection sort: the smallest remaining name is swapped into place; only a strictly smaller
  // name replaces the one found first.
  for (size_t i = 0; i + 1 < n; ++i) {
    size_t smallest = i;
    for (size_t j = i + 1; j < n; ++j)
      if (nameAt(j) < nameAt(smallest)) smallest = j;
    std::swap(order[i], order[smallest]);
  }
}

CreateResult prepareNewMatrix(Workbench& wb, const MatrixName& name, int16_t rows, int16_t cols, int16_t& slot) {
  StoreState& st = wb.store.state;
  if (st.matrixCount + 1 > st.userMatrixLimit) return CreateResult::LimitExceeded;
  const int32_t size = static_cast<int32_t>(rows) * cols;
  int32_t position = 0;
  if (!allocateValues(wb, size, position)) return CreateResult::NoMemory;
  slot = static_cast<int16_t>(st.matrixCount + 1);
  MatrixSlot& m = wb.store.directory.slot(slot);
  m.name = name;
  m.record = DirectoryRecord{};
  m.record.rows = rows;
  m.record.cols = cols;
  m.record.size = size;
  m.record.poolIndex = position;
  m.record.fileState = file_state::MemoryOnly;
  stampNow(wb, 3);
  m.record.dateStamp = st.dateStamp;
  m.record.timeStamp = st.timeStamp;
  return CreateResult::Ok;
}

void commitNewMatrix(Workbench& wb, int16_t slot) {
  DirectoryRecord& r = wb.store.directory.record(slot);
  const MatrixStatus status = matrixStatus(wb.store.pool.ptr(r.poolIndex), r.rows, r.cols);
  r.usedTerms = status.nonzeroCount;
  r.form = status.form;
  wb.store.state.matrixCount = slot;
}

void abandonNewMatrix(Workbench& wb, int16_t slot) {
  if (slot > wb.store.state.matrixCount && slot <= kUserSlots) wb.store.directory.slot(slot) = MatrixSlot{};
}

void markMatrixChanged(Workbench& wb, DirectoryRecord& r, const double* values) {
  if (r.fileState == file_state::OnFile) r.fileState = file_state::FileOutdated;
  stampNow(wb, 3);
  r.dateStamp = wb.store.state.dateStamp;
  r.timeStamp = wb.store.state.timeStamp;
  const MatrixStatus status = matrixStatus(values, r.rows, r.cols);
  r.usedTerms = status.nonzeroCount;
  r.form = status.form;
}

}  // namespace zv
