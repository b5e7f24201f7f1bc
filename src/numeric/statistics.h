#pragma once
// The arithmetic of the statistics screens: how a map cuts a matrix into blocks, the density of a
// matrix and the shade and colour levels of its blocks. The screens themselves are
// modules/statistics_screens.h.

#include <array>
#include <cstdint>

#include "store/directory_record.h"

namespace zv {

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

// Colour level 1..12 of a block mean on the magnitude map, where level 1 holds the largest value
// vmax and each level is `step` lower. With step 0 every value is the same zero, and every block
// is drawn at the top level instead of dividing by it; a mean that is not a number is level 1.
int magnitudeLevel(double vmax, double mean, double step);

}  // namespace zv
