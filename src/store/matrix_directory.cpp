/*
 * Keeps the user matrices packed in slots 1..matrixCount, so a deletion shifts the later slots
 * down and a creation takes the slot just past the count. A new matrix passes through two phases:
 * prepareNewMatrix fills in a slot that findMatrix does not see yet, the caller stores the values,
 * and then commitNewMatrix raises the count or abandonNewMatrix clears the slot. Removal goes
 * through the keep journal, which defers the loss of the kept file.
 */
#include "store/matrix_directory.h"

#include <algorithm>
#include <cstdio>

#include "store/keep_journal.h"
#include "store/matrix_file.h"
#include "store/store.h"
#include "store/store_services.h"

namespace zv {

MatrixName scratchName(int16_t slot) {
  char text[16];
  std::snprintf(text, sizeof text, "M$%03d", static_cast<int>(slot));
  return makeName(text);
}

int16_t findMatrix(const MatrixDirectory& dir, int16_t count, const MatrixName& name) {
  // The kUserSlots bound keeps the search out of the scratch slots even if count is too large.
  for (int s = 1; s <= count && s <= kUserSlots; ++s)
    if (dir.slot(s).name == name) return s;
  return 0;
}

bool findMatrix(StoreContext ctx, const MatrixName& name, int16_t& slot) {
  slot = findMatrix(ctx.store.directory, ctx.store.state.matrixCount, name);
  return slot != 0;
}

bool deleteMatrix(StoreContext ctx, int16_t slot) {
  StoreState& st = ctx.store.state;
  MatrixDirectory& dir = ctx.store.directory;
  if (slot < 1 || slot > st.matrixCount) return false;
  // This can fail, so it runs before any slot moves.
  if (!removeMatrixFile(ctx, slot)) return false;
  // With matrixCount 5 and slot 3, slot 4 moves to 3 and 5 to 4, then slot 5 is cleared; slot
  // numbers above the deleted one are stale afterwards.
  for (int s = slot; s < st.matrixCount; ++s) dir.slot(s) = dir.slot(s + 1);
  dir.slot(st.matrixCount) = MatrixSlot{};
  --st.matrixCount;
  return true;
}

bool removeMatrixFile(StoreContext ctx, int16_t slot) {
  MatrixSlot& m = ctx.store.directory.slot(slot);
  DirectoryRecord& r = m.record;
  // What was written since the last keep goes at once; the file of the last keep stays what the
  // problem on disk is until the next keep.
  if (!dropWorkingFile(ctx, m.name, r)) return false;
  if (r.fileState != file_state::MemoryOnly) removeAtNextKeep(ctx, m.name);
  r.fileState = file_state::MemoryOnly;
  return true;
}

void sortNames(std::span<const MatrixName> names, std::span<int16_t> order) {
  const size_t n = names.size();
  for (size_t i = 0; i < n; ++i) order[i] = static_cast<int16_t>(i + 1);
  auto nameAt = [&](size_t k) -> const MatrixName& { return names[static_cast<size_t>(order[k] - 1)]; };
  bool sorted = true;
  // Names already in order, equal neighbours included, keep the identity order filled in above.
  for (size_t i = 1; i < n && sorted; ++i) sorted = !(names[i] < names[i - 1]);
  if (sorted) return;
  // Selection sort: the smallest remaining name is swapped into place; only a strictly smaller
  // name replaces the one found first.
  for (size_t i = 0; i + 1 < n; ++i) {
    size_t smallest = i;
    for (size_t j = i + 1; j < n; ++j)
      if (nameAt(j) < nameAt(smallest)) smallest = j;
    // Only positions move, never the names: C, A, B takes order from 1,2,3 to 2,1,3 and then
    // 2,3,1.
    std::swap(order[i], order[smallest]);
  }
}

CreateResult prepareNewMatrix(StoreContext ctx, const MatrixName& name, int16_t rows, int16_t cols, int16_t& slot) {
  StoreState& st = ctx.store.state;
  if (st.matrixCount + 1 > st.userMatrixLimit) return CreateResult::LimitExceeded;
  // Widened before multiplying; even 32767 x 32767 fits in 32 bits.
  const int32_t size = static_cast<int32_t>(rows) * cols;
  int32_t position = 0;
  if (!allocateValues(ctx, size, position)) return CreateResult::NoMemory;
  slot = static_cast<int16_t>(st.matrixCount + 1);
  MatrixSlot& m = ctx.store.directory.slot(slot);
  m.name = name;
  m.record = DirectoryRecord{};
  m.record.rows = rows;
  m.record.cols = cols;
  m.record.size = size;
  m.record.poolIndex = position;
  m.record.fileState = file_state::MemoryOnly;
  stampNow(ctx, 3);
  m.record.dateStamp = st.dateStamp;
  m.record.timeStamp = st.timeStamp;
  return CreateResult::Ok;
}

void commitNewMatrix(StoreContext ctx, int16_t slot) {
  DirectoryRecord& r = ctx.store.directory.record(slot);
  const MatrixStatus status = matrixStatus(ctx.store.pool.ptr(r.poolIndex), r.rows, r.cols);
  r.usedTerms = status.nonzeroCount;
  r.form = status.form;
  // The count is set, not incremented, so slot must be the one prepareNewMatrix just gave.
  ctx.store.state.matrixCount = slot;
}

void abandonNewMatrix(StoreContext ctx, int16_t slot) {
  // The lower bound protects committed matrices, the upper one the scratch slots.
  if (slot > ctx.store.state.matrixCount && slot <= kUserSlots) ctx.store.directory.slot(slot) = MatrixSlot{};
}

void markMatrixChanged(StoreContext ctx, DirectoryRecord& r, const double* values) {
  // A MemoryOnly record stays as it is, having no file to fall out of date.
  if (r.fileState == file_state::OnFile) r.fileState = file_state::FileOutdated;
  stampNow(ctx, 3);
  r.dateStamp = ctx.store.state.dateStamp;
  r.timeStamp = ctx.store.state.timeStamp;
  const MatrixStatus status = matrixStatus(values, r.rows, r.cols);
  r.usedTerms = status.nonzeroCount;
  r.form = status.form;
}

}  // namespace zv
