/*
 * Cuts a matrix into a coarse grid of blocks and turns block contents and value ranges into shade
 * and colour levels. A caller first takes a partition, then tallies a block between two
 * neighbouring row ends and column ends; the tally's counts feed the shade level. The colour scale
 * is independent of the blocks: it needs only the two extremes, and one running scan gathers them
 * for both whole-matrix and piecewise callers.
 */
#include "numeric/statistics.h"

#include <algorithm>
#include <cmath>

namespace zv {

namespace {

// Block ends along one side: n elements in nb blocks.
void blockEnds(int16_t n, int16_t nb, std::array<int16_t, BlockPartition::kMaxBlocks + 1>& end) {
  const float height = static_cast<float>(n) / static_cast<float>(nb);
  float reached = 0.0f;
  end[0] = 0;
  for (int k = 1; k <= nb; ++k) {
    reached += height;
    end[static_cast<size_t>(k)] = static_cast<int16_t>(reached);
  }
  if (end[1] == 0) end[1] = 1;
  // Rounding in the repeated additions can leave the last sum just under n, which would truncate
  // to n - 1 and drop the final row or column.
  end[static_cast<size_t>(nb)] = n;
}

}  // namespace

BlockPartition blockPartition(int16_t rows, int16_t cols) {
  BlockPartition p;
  if (rows < 1 || cols < 1) return p;
  constexpr int kMax = BlockPartition::kMaxBlocks;
  if (rows <= kMax && cols <= kMax) {
    p.blockRows = rows;
    p.blockCols = cols;
  } else if (rows > cols) {
    p.blockRows = kMax;
    // A 100 x 30 matrix gets 20 * 30 / 100 = 6 block columns; at 1000 x 3 the quotient is 0, so it
    // is raised to 1.
    p.blockCols = static_cast<int16_t>(std::max(1, kMax * cols / rows));
  } else if (rows == cols) {
    p.blockRows = kMax;
    p.blockCols = kMax;
  } else {
    p.blockCols = kMax;
    p.blockRows = static_cast<int16_t>(std::max(1, kMax * rows / cols));
  }
  blockEnds(rows, p.blockRows, p.rowEnd);
  blockEnds(cols, p.blockCols, p.colEnd);
  return p;
}

float densityPercent(const DirectoryRecord& record) {
  if (record.size <= 0) return 0.0f;
  return static_cast<float>(record.usedTerms) / static_cast<float>(record.size) * 100.0f;
}

int populationLevel(int32_t nonzeros, int32_t elements) {
  if (nonzeros <= 0 || elements <= 0) return 1;
  const float fraction = static_cast<float>(nonzeros) / static_cast<float>(elements);
  // Half full gives 2.0 - 0.1 = 1.9, truncated to 1, hence level 3. A tiny fraction goes slightly
  // negative but truncates to 0, so any nonzero still shows as level 2.
  const int level = static_cast<int>(4.0f * fraction - 0.1f) + 2;
  return std::clamp(level, 2, 5);
}

BlockTally tallyBlock(ColumnMajor<const double> m, int firstRow, int lastRow, int firstCol, int lastCol) {
  BlockTally t;
  // The loop order fixes the rounding of the sum; following column storage instead could change
  // its last digits.
  for (int i = firstRow; i <= lastRow; ++i) {
    for (int j = firstCol; j <= lastCol; ++j) {
      const double a = m(i, j);
      ++t.elements;
      if (a != 0.0) ++t.nonzeros;
      t.sum += a;
    }
  }
  return t;
}

MagnitudeScale magnitudeScale(ColumnMajor<const double> m) {
  MagnitudeScan scan;
  if (m.values() != nullptr && m.rows() > 0 && m.cols() > 0)
    scan.add(m.values(), static_cast<size_t>(m.rows()) * static_cast<size_t>(m.cols()));
  return scan.scale();
}

void MagnitudeScan::add(const double* values, size_t n) {
  // Equal extremes are found in any order, so the scan follows the values' own order; the first
  // value starts both extremes, whatever it is.
  size_t k = 0;
  if (!started_ && n > 0) {
    vmax_ = vmin_ = values[0];
    started_ = true;
    k = 1;
  }
  for (; k < n; ++k) {
    if (values[k] > vmax_) vmax_ = values[k];
    if (values[k] < vmin_) vmin_ = values[k];
  }
}

MagnitudeScale MagnitudeScan::scale() const { return magnitudeScaleOf(vmax_, vmin_); }

MagnitudeScale magnitudeScaleOf(double vmax, double vmin) {
  MagnitudeScale s;
  s.vmax = vmax;
  s.vmin = vmin;
  // Equal extremes of 10 become 11 and 9, putting the value itself 5.5 steps down, on level 6.
  // Zeros stay zero and leave step 0, which magnitudeLevel tests for.
  if (s.vmax == s.vmin) {
    const double tenth = static_cast<double>(0.1f);
    s.vmax = s.vmax + tenth * s.vmax;
    s.vmin = s.vmin - tenth * s.vmin;
  }
  s.step = (s.vmax - s.vmin) / 11.0;
  return s;
}

double levelValue(const MagnitudeScale& scale, int level) { return scale.vmax - (level - 1) * scale.step; }


}  // namespace zv
