#pragma once
// Residency: which matrices have their values in the pool. A matrix is brought into memory
// (its block allocated, its file loaded) when a module, the command language or a numerical
// method needs its values; a pinned matrix keeps its block through every allocation (others may
// be written out and dropped, pinned blocks only move down); before the pool is borrowed whole,
// every matrix is saved and released.

#include <cstdint>
#include <span>

#include "store/matrix_ref.h"
#include "store/store_context.h"

namespace zv {

struct Store;

enum class LoadResult { Ok, NoMemory, ReadFailed };

// Brings a matrix's values into memory: allocates its block when it has none and loads its file.
// With `pin`, it is pinned too (the command language and the numerical methods pin their
// operands). ReadFailed has been reported already;
// NoMemory is the caller's to report.
LoadResult bringIntoMemory(StoreContext ctx, int16_t slot, bool pin, std::span<int32_t> pointers = {});

// Writes every matrix that is in memory and not current on file, then releases all blocks
// (poolIndex 0), so the whole pool can be borrowed. False when a matrix could not be written;
// the matrices written so far are released, the others keep their values.
bool saveAndReleaseAll(StoreContext ctx);

// Pins: a pinned matrix is not dropped from memory by an allocation, only moved down. Every pin
// is set by pinMatrix, which remembers the slot.
void pinMatrix(Store& store, int16_t slot);
void unpinMatrix(Store& store, int16_t slot);
bool isPinned(const Store& store, int16_t slot);
// Unpins every slot pinMatrix pinned since the last call, and no other.
void unpinAll(Store& store);

}  // namespace zv
