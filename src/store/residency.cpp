#include "store/residency.h"

#include <string>

#include "screen/screen.h"
#include "store/matrix_directory.h"
#include "store/matrix_file.h"
#include "store/store.h"
#include "store/value_pool.h"

namespace zv {

LoadResult bringIntoMemory(StoreContext ctx, int16_t slot, bool pin, std::span<int32_t> pointers) {
  MatrixSlot& m = ctx.store.directory.slot(slot);
  if (m.record.poolIndex == 0) {
    StoreState& st = ctx.store.state;
    // A matrix kept under a larger pool stays on its file, whole, until a run with room for it.
    if (m.record.size > st.capacity) {
      ctx.screen.flashMessage(24, 0,
                              "Matrix " + std::string(shortName(m.name)) + " needs " + std::to_string(m.record.size) +
                                  " values, more than the pool holds; not loaded%",
                              3);
      return LoadResult::ReadFailed;
    }
    int32_t position = 0;
    if (!allocateValues(ctx, m.record.size, position, pointers)) return LoadResult::NoMemory;
    DirectoryRecord loaded = m.record;
    if (!readMatrixFile(ctx, m.name, loaded, position)) {
      // The block holds nothing of use: at the top of the pool it goes back at once, lower down
      // the next allocation that passes over it reclaims it.
      if (position + m.record.size - 1 == st.highWater) st.highWater = position - 1;
      return LoadResult::ReadFailed;
    }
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

void pinMatrix(Store& store, int16_t slot) {
  DirectoryRecord& r = store.directory.record(slot);
  if (r.pinned <= 0) store.pinnedSlots.push_back(slot);
  r.pinned = 1;
}

void unpinMatrix(Store& store, int16_t slot) { store.directory.record(slot).pinned = 0; }

bool isPinned(const Store& store, int16_t slot) { return store.directory.record(slot).pinned > 0; }

void unpinAll(Store& store) {
  for (const int16_t slot : store.pinnedSlots) store.directory.record(slot).pinned = 0;
  store.pinnedSlots.clear();
}

}  // namespace zv
