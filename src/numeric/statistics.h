#pragma once
// The arithmetic of the statistics screens: how a map cuts a matrix into blocks, the density of a
// matrix and the shade and colour levels of its blocks. The screens themselves are
// modules/statistics_screens.h.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "store/column_major.h"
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

// What a block holds, for its shade or colour: its element count, how many of them are nonzero
// (a value that is not a number counts as nonzero) and their sum, added row by row.
struct BlockTally {
  int32_t elements = 0;
  int32_t nonzeros = 0;
  double sum = 0.0;
};

// The block of rows firstRow..lastRow and columns firstCol..lastCol (from 1) of the matrix.
BlockTally tallyBlock(ColumnMajor<const double> m, int firstRow, int lastRow, int firstCol, int lastCol);

// The value range of the magnitude map: level 1 begins at vmax, and each of the eleven levels
// below it is `step` lower, so level 12 begins at vmin.
struct MagnitudeScale {
  double vmax = 0.0;
  double vmin = 0.0;
  double step = 0.0;
};

// The largest and smallest values of the matrix, spread to a tenth of the value on either side
// when they are equal (the tenth in single precision); a matrix without values gives 0, 0, 0.
MagnitudeScale magnitudeScale(ColumnMajor<const double> m);
// The scale of a matrix whose largest and smallest values are these.
MagnitudeScale magnitudeScaleOf(double vmax, double vmin);

// The same scale gathered piece by piece, the values handed over in their own order (a screen
// that tells how far it has come scans a large matrix column by column).
class MagnitudeScan {
 public:
  void add(const double* values, size_t n);
  MagnitudeScale scale() const;

 private:
  bool started_ = false;
  double vmax_ = 0.0;
  double vmin_ = 0.0;
};

// Where colour level k (1..12) begins: vmax - (k - 1) step, the value its legend line shows.
double levelValue(const MagnitudeScale& scale, int level);

// The PC text colour of magnitude level 1..12: red for the largest values through light magenta
// for the smallest. (Inline, as magnitudeLevel: a picture asks them once a pixel.)
inline constexpr std::array<uint8_t, 12> kLevelColours = {4, 12, 6, 14, 10, 2, 11, 3, 9, 1, 5, 13};
inline int levelColours(int level) { return kLevelColours[static_cast<size_t>(std::clamp(level, 1, 12) - 1)]; }

// Colour level 1..12 of a block mean on the magnitude map, where level 1 holds the largest value
// vmax and each level is `step` lower. With step 0 every value is the same zero, and every block
// is drawn at the top level instead of dividing by it; a mean that is not a number is level 1.
inline int magnitudeLevel(double vmax, double mean, double step) {
  if (step == 0.0) return 1;
  double q = std::fabs((vmax - mean) / step);
  if (!(q >= 0.0)) return 1;  // a value that is not a number
  q = std::min(q, 11.0);
  return static_cast<int>(q) + 1;
}

// magnitudeLevel of n values at once, into levels[0..n-1]: the same rule, written so that the
// compiler can take several values an instruction (a picture asks it for every element).
inline void magnitudeLevels(double vmax, double step, const double* values, size_t n, int32_t* levels) {
  if (step == 0.0) {
    std::fill(levels, levels + n, 1);
    return;
  }
  for (size_t k = 0; k < n; ++k) {
    double q = std::fabs((vmax - values[k]) / step);
    q = q >= 0.0 ? q : 0.0;  // a value that is not a number is level 1
    q = q < 11.0 ? q : 11.0;
    levels[k] = static_cast<int32_t>(q) + 1;
  }
}

}  // namespace zv
