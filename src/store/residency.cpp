#include "store/residency.h"

#include "store/matrix_directory.h"
#include "store/matrix_file.h"
#include "store/store.h"
#include "store/value_pool.h"

namespace zv {

LoadResult bringIntoMemory(StoreContext ctx, int16_t slot, bool pin, std::span<int32_t> pointers) {
  MatrixSlot& m = ctx.store.directory.slot(slot);
  if (m.record.poolIndex == 0) {
    int32_t position = 0;
    if (!allocateValues(ctx, m.record.size, position, pointers)) return LoadResult::NoMemory;
    DirectoryRecord loaded = m.record;
    if (!readMatrixFile(ctx, m.name, loaded, position)) return LoadResult::ReadFailed;
    m.record = loaded;
    m.record.poolIndex = position;
  }
  if (pin) pinMatrix(ctx.store, slot);
  return LoadResult::Ok;
}

bool saveAndReleaseAll(StoreContext ctx) {
  bool ok = true;
  auto release = [&](int16_t s) {
    MatrixSlot& m = ctx.store.directory.slot(s);
    DirectoryRecord& r = m.record;
    if (r.poolIndex == 0) return;
    if (r.fileState == file_state::MemoryOnly || r.fileState == file_state::FileOutdated) {
      if (!writeMatrixFile(ctx, m.name, r, ctx.store.pool.ptr(r.poolIndex), r.rows, r.cols)) {
        ok = false;
        return;
      }
    }
    r.poolIndex = 0;
  };
  for (int s = 1; s <= ctx.store.state.matrixCount; ++s) release(s);
  for (int s = kFirstScratchSlot; s <= kLastScratchSlot; ++s) release(s);
  if (ok) ctx.store.state.highWater = 0;
  return ok;
}

void pinMatrix(Store& store, int16_t slot) { store.directory.record(slot).pinned = 1; }

void unpinMatrix(Store& store, int16_t slot) { store.directory.record(slot).pinned = 0; }

bool isPinned(const Store& store, int16_t slot) { return store.directory.record(slot).pinned > 0; }

void unpinAll(Store& store) {
  for (MatrixSlot& m : store.directory.slots) m.record.pinned = 0;
}

}  // namespace zv
