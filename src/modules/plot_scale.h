#pragma once
// The two scales of the bar plot: the value scale up the left edge (rows 21 to 1, in steps of 1,
// 2, 2.5 or 5 times a power of ten) and the index scale along the bottom (eight ticks ten screen
// columns apart, indexes grouped into screen columns when there are many).

#include <cstdint>

namespace zv {

// Screen rows of the chart: the value scale runs from low on the bottom row to high on the top.
inline constexpr int kChartBottomRow = 21;
inline constexpr int kChartTopRow = 1;
// First screen column inside the frame.
inline constexpr int kChartFirstColumn = 6;

// The plotted values' range made to include zero and to be wider than nothing.
struct ValueRange {
  double minimum = 0.0;
  double maximum = 0.0;
};
ValueRange widenRange(double minimum, double maximum);

struct VerticalScale {
  double low = 0.0;   // value on the bottom row
  double high = 0.0;  // value on the top row: low + 4 units
  double unit = 0.0;  // between two labels, five rows apart

  // The screen row a value lies on, kept inside the chart.
  int rowOf(double value) const;
  // The row the bars start from.
  int zeroRow() const;
  // The power of ten the labels are given in: log10(unit) truncated.
  int labelExponent() const;
};

// The scale for a widened range (minimum <= 0 <= maximum, minimum < maximum).
VerticalScale verticalScale(const ValueRange& range);

struct HorizontalScale {
  int32_t start = 0;                        // label of the first tick, at screen column 6
  int32_t tick = 1;                         // index distance between ticks, ten screen columns apart
  int16_t width = 10;                       // screen columns per group of indexes
  int32_t groupSize = 1;                    // indexes per group; groups of more than one end on multiples of it
  int16_t firstColumn = kChartFirstColumn;  // screen column of the first group
};

// The scale for the indexes a..b (1 <= a <= b). Index i is drawn between the ticks of i - 1 and
// i, so the first index always lies inside the frame.
HorizontalScale horizontalScale(int32_t a, int32_t b);

}  // namespace zv
