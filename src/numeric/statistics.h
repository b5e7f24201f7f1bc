#pragma once
// The statistics screens of the Display module: the summary listing of all matrices, and the
// population and magnitude maps of one matrix. Each draws, waits for a key and returns; the
// Display module redraws its own screen afterwards.

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "store/directory_record.h"

namespace zv {

struct Workbench;

// How a map cuts a matrix into at most 20 x 20 blocks. Block k (1-based) of the rows covers rows
// rowEnd[k-1] + 1 .. rowEnd[k]; rowEnd[0] is 0. The same for columns.
struct BlockPartition {
  static constexpr int kMaxBlocks = 20;
  int16_t blockRows = 0;
  int16_t blockCols = 0;
  std::array<int16_t, kMaxBlocks + 1> rowEnd{};
  std::array<int16_t, kMaxBlocks + 1> colEnd{};
};

// One block per element up to 20 x 20; beyond that 20 blocks along the longer side and
// proportionally fewer along the shorter one (at least 1). Block ends are the truncated multiples
// of the single-precision block height, accumulated by repeated addition (a 25-row matrix ends
// its block rows at 1, 2, 3, 5, 6, ...). A matrix without rows or columns has no blocks.
BlockPartition blockPartition(int16_t rows, int16_t cols);

// Percentage of nonzero values, computed in single precision; 0 when the record holds no values.
float densityPercent(const DirectoryRecord& record);

// Shade level 1..5 of a block with `nonzeros` of its `elements` values nonzero: 1 for none, then
// quarters with their thresholds at 0.275, 0.525 and 0.775.
int populationLevel(int32_t nonzeros, int32_t elements);

// The heading and one line of the summary listing (80 columns, ending before the "%").
std::string summaryHeading();
std::string summaryLine(const MatrixName& name, const DirectoryRecord& record);

// Status: one line per user matrix in the given order of directory slots, 22 to a screen.
void summaryListing(Workbench& wb, std::span<const int16_t> order);
// Pop.: where the nonzero values of the matrix are, block by block in five shades.
void populationMap(Workbench& wb, const MatrixName& name, const double* values, int16_t rows, int16_t cols,
                   const DirectoryRecord& record);
// Mag.: how large the values are, block means in twelve colours from largest to smallest.
void magnitudeMap(Workbench& wb, const MatrixName& name, const double* values, int16_t rows, int16_t cols,
                  const DirectoryRecord& record);

}  // namespace zv
