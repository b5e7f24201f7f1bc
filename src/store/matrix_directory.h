#pragma once
// The directory of the problem's matrices: 100 user slots (1..matrixCount in use) and the 25
// scratch slots M$101..M$125 of the command language.

#include <array>
#include <cstdint>
#include <span>

#include "store/directory_record.h"
#include "store/store_context.h"

namespace zv {

inline constexpr int16_t kUserSlots = 100;
inline constexpr int16_t kFirstScratchSlot = 101;
inline constexpr int16_t kLastScratchSlot = 125;

struct MatrixSlot {
  MatrixName name{' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  DirectoryRecord record;
};

struct MatrixDirectory {
  std::array<MatrixSlot, kLastScratchSlot> slots{};
  // Slots are numbered from 1.
  MatrixSlot& slot(int n) { return slots.at(static_cast<size_t>(n - 1)); }
  const MatrixSlot& slot(int n) const { return slots.at(static_cast<size_t>(n - 1)); }
  DirectoryRecord& record(int n) { return slot(n).record; }
  const DirectoryRecord& record(int n) const { return slot(n).record; }
};

// The scratch slot's name: M$101 .. M$125.
MatrixName scratchName(int16_t slot);

// Slot of the user matrix with exactly this name among slots 1..count, or 0.
int16_t findMatrix(const MatrixDirectory& dir, int16_t count, const MatrixName& name);
bool findMatrix(StoreContext ctx, const MatrixName& name, int16_t& slot);

// Removes a user matrix: its file (when it has one, as removeMatrixFile says), its slot; later
// slots move down by one. False when its working file could not be removed (the directory is
// then unchanged).
bool deleteMatrix(StoreContext ctx, int16_t slot);

// The matrix in `slot` has no file any more: its working file is removed at once, its file
// NAME.PID at the next keep, and its values are then in memory only. False when the working file
// could not be removed (files and record are then unchanged).
bool removeMatrixFile(StoreContext ctx, int16_t slot);

// A slot that holds no values and has no file: a name the command language gave a slot that
// nothing filled, or a matrix given a dimension of 0. Nothing of it outlives the run.
inline bool holdsNothing(const DirectoryRecord& r) { return r.size <= 0 && r.fileState == file_state::MemoryOnly; }

// Fills order with the 1-based positions of names in ascending byte order; equal names keep the
// first one first. order must have room for names.size() entries.
void sortNames(std::span<const MatrixName> names, std::span<int16_t> order);

enum class CreateResult { Ok, LimitExceeded, NoMemory };

// Prepares slot matrixCount + 1 for a new user matrix of the given shape with values in the
// pool (allocated, not yet filled); the matrix counts once commitNewMatrix has run.
CreateResult prepareNewMatrix(StoreContext ctx, const MatrixName& name, int16_t rows, int16_t cols, int16_t& slot);
// The values are filled: stamps the form and nonzero count and makes the matrix count.
void commitNewMatrix(StoreContext ctx, int16_t slot);
// The new matrix was given up before commitNewMatrix: its slot is empty again.
void abandonNewMatrix(StoreContext ctx, int16_t slot);

// A matrix's values (column-major, leading dimension rows) changed in memory: its file (if any)
// is out of date, its stamps, nonzero count and form are refreshed.
void markMatrixChanged(StoreContext ctx, DirectoryRecord& record, const double* values);

}  // namespace zv
