#include "store/value_pool.h"

#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "screen/screen.h"
#include "store/matrix_file.h"
#include "store/store.h"

namespace zv {

namespace {

constexpr int kMaxPinned = 10;

// The pinned matrices found in memory during one allocation.
struct PinnedList {
  std::array<int16_t, kMaxPinned> slots{};
  int count = 0;
  bool add(int16_t slot) {
    if (count == kMaxPinned) return false;
    slots[static_cast<size_t>(count++)] = slot;
    return true;
  }
};

bool writeOut(StoreContext ctx, int16_t slot) {
  MatrixSlot& m = ctx.store.directory.slot(slot);
  DirectoryRecord& r = m.record;
  return writeMatrixFile(ctx, m.name, r, ctx.store.pool.ptr(r.poolIndex), r.rows, r.cols);
}

// Slots whose blocks the allocation manages: the user matrices and the scratch matrices in use.
template <typename F>
void forEachLiveSlot(StoreContext ctx, F&& f) {
  const StoreState& st = ctx.store.state;
  for (int s = 1; s <= st.matrixCount; ++s) f(s);
  for (int j = 1; j <= st.stackDepth && j <= kLastScratchSlot - kUserSlots; ++j)
    f(static_cast<int16_t>(kUserSlots + j));
}

// Every unpinned block that starts at or below the high-water mark has been, or may be,
// overwritten: its matrix is now only on file.
void dropPass(StoreContext ctx) {
  const int32_t hw = ctx.store.state.highWater;
  forEachLiveSlot(ctx, [&](int16_t s) {
    DirectoryRecord& r = ctx.store.directory.record(s);
    if (r.pinned <= 0 && r.poolIndex != 0 && r.poolIndex <= hw) r.poolIndex = 0;
  });
}

// Moves the blocks of these slots down to the bottom of the pool, one after the other in the
// order of their positions, with their values; positions the caller holds in `pointers` follow
// them. Returns the last position the blocks take.
int32_t packDown(StoreContext ctx, std::span<int16_t> slots, std::span<int32_t> pointers) {
  MatrixDirectory& dir = ctx.store.directory;
  std::sort(slots.begin(), slots.end(),
            [&](int16_t a, int16_t b) { return dir.record(a).poolIndex < dir.record(b).poolIndex; });
  int32_t top = 0;
  for (const int16_t s : slots) {
    DirectoryRecord& r = dir.record(s);
    const int32_t target = top + 1;
    if (target != r.poolIndex) {
      std::memmove(ctx.store.pool.ptr(target), ctx.store.pool.ptr(r.poolIndex),
                   static_cast<size_t>(r.size) * sizeof(double));
      for (int32_t& p : pointers)
        if (p == r.poolIndex) p = target;
      r.poolIndex = target;
    }
    top += r.size;
  }
  return top;
}

// A pool larger than the default one first packs every block still in memory down to its
// bottom, in their order, when the space between them is enough for the request: nothing is
// written and nothing leaves memory, where the default pool's rule (below) writes every changed
// matrix and drops one. Blocks that move keep their values; positions the caller holds in
// `pointers` follow them. False: the space is not enough, and nothing was moved.
bool packLiveBlocks(StoreContext ctx, int32_t n, int32_t& position, std::span<int32_t> pointers) {
  StoreState& st = ctx.store.state;
  MatrixDirectory& dir = ctx.store.directory;
  std::vector<int16_t> live;
  int64_t held = 0;
  forEachLiveSlot(ctx, [&](int16_t s) {
    const DirectoryRecord& r = dir.record(s);
    if (r.poolIndex == 0) return;
    live.push_back(s);
    held += r.size;
  });
  if (held + n > st.capacity) return false;
  // The scratch slots past the stack hold no live matrix: their blocks are free.
  for (int j = st.stackDepth + 1; j <= kLastScratchSlot - kUserSlots; ++j) dir.record(kUserSlots + j).poolIndex = 0;
  const int32_t top = packDown(ctx, live, pointers);
  st.highWater = top;
  position = st.highWater + 1;
  st.highWater += n;
  return true;
}

}  // namespace

void ValuePool::reset(int32_t size) {
  values_.reset();
  size_ = 0;
  auto* values = static_cast<double*>(std::calloc(static_cast<size_t>(size > 0 ? size : 1), sizeof(double)));
  if (values == nullptr) throw std::bad_alloc();
  values_.reset(values);
  size_ = size;
  // A large pool is touched in large pieces: pages of 2 MB where the system has them, so that a
  // statement writing into untouched parts of it faults once per 2 MB, not once per 4 KB.
  constexpr uintptr_t kHuge = uintptr_t{2} << 20;
  const auto begin = reinterpret_cast<uintptr_t>(values);
  const uintptr_t end = begin + static_cast<uintptr_t>(size) * sizeof(double);
  const uintptr_t first = (begin + kHuge - 1) & ~(kHuge - 1);
  const uintptr_t last = end & ~(kHuge - 1);
  if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

double* ValuePool::checked(int32_t position) const {
  if (position < 1 || position > size_) throw std::out_of_range("value pool position " + std::to_string(position));
  return values_.get() + (position - 1);
}

void zeroValues(int32_t n, double* values) {
  if (n > 0) std::fill(values, values + n, 0.0);
}

bool allocateValues(StoreContext ctx, int32_t n, int32_t& position, std::span<int32_t> pointers) {
  StoreState& st = ctx.store.state;
  MatrixDirectory& dir = ctx.store.directory;
  if (n < 0) return false;
  if (st.highWater + n <= st.capacity) {
    position = st.highWater + 1;
    st.highWater += n;
    return true;
  }
  if (n > st.capacity) return false;
  if (ctx.store.pool.size() > kDefaultPoolSize && packLiveBlocks(ctx, n, position, pointers)) return true;

  PinnedList pinned;
  auto stackExceeded = [&] {
    ctx.screen.showText(0, 24, 0, ctx.screen.background(), ctx.screen.letter(), "ALLOCATION STACK EXCEEDED%");
    ctx.screen.waitFor(3);
    return false;
  };
  int16_t candidate = 0;
  for (int s = 1; s <= st.matrixCount; ++s) {
    const DirectoryRecord& r = dir.record(s);
    if (r.poolIndex == 0) continue;
    if (r.pinned > 0) {
      if (!pinned.add(s)) return stackExceeded();
      continue;
    }
    if (r.size >= n && (candidate == 0 || r.size < dir.record(candidate).size)) candidate = s;
    // A matrix that cannot be saved keeps its values in memory and the request is refused.
    if ((r.fileState == file_state::MemoryOnly || r.fileState == file_state::FileOutdated) && !writeOut(ctx, s))
      return false;
  }
  if (candidate != 0) {
    position = dir.record(candidate).poolIndex;
    dir.record(candidate).poolIndex = 0;
    return true;
  }

  for (int j = 1; j <= kLastScratchSlot - kUserSlots; ++j) {
    DirectoryRecord& r = dir.record(kUserSlots + j);
    if (j > st.stackDepth) {
      r.poolIndex = 0;
    } else if (r.poolIndex != 0) {
      if (r.pinned > 0) {
        if (!pinned.add(static_cast<int16_t>(kUserSlots + j))) return stackExceeded();
      } else if ((r.fileState == file_state::MemoryOnly || r.fileState == file_state::FileOutdated) &&
                 !writeOut(ctx, static_cast<int16_t>(kUserSlots + j))) {
        return false;
      }
    }
  }

  // Compaction: the pinned blocks move down to the bottom of the pool in their order.
  st.highWater = packDown(ctx, std::span<int16_t>(pinned.slots.data(), static_cast<size_t>(pinned.count)), pointers);
  dropPass(ctx);

  bool ok = false;
  if (st.highWater + n <= st.capacity) {
    position = st.highWater + 1;
    st.highWater += n;
    dropPass(ctx);
    ok = true;
  }

  // The blocks still in memory above the mark stay reachable: the mark covers the highest.
  int16_t top = 0;
  forEachLiveSlot(ctx, [&](int16_t s) {
    if (dir.record(s).poolIndex != 0 && (top == 0 || dir.record(s).poolIndex > dir.record(top).poolIndex)) top = s;
  });
  if (top != 0) {
    const int32_t last = dir.record(top).poolIndex + dir.record(top).size - 1;
    if (last > st.highWater) st.highWater = last;
  }
  return ok;
}

}  // namespace zv
