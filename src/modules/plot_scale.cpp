#include "modules/plot_scale.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zv {

namespace {

constexpr double kRowsPerScale = 20.0;
constexpr std::array<double, 4> kUnitFactors = {1.0, 2.0, 2.5, 5.0};
constexpr std::array<int32_t, 3> kTickFactors = {1, 2, 5};
constexpr int32_t kTicksPastStart = 7;

// Truncates toward zero, the result kept within lo..hi (a value that is not a number gives lo).
int truncClamped(double x, int lo, int hi) {
  if (!(x == x)) return lo;
  x = std::clamp(x, static_cast<double>(lo), static_cast<double>(hi));
  return static_cast<int>(x);
}

// The tick search for one choice of c (1 pulls the first tick below the first index).
void searchTicks(int32_t a, int32_t b, int32_t c, HorizontalScale& h) {
  for (int32_t s = 1;; s *= 10) {
    for (const int32_t factor : kTickFactors) {
      const int32_t t = factor * s;
      const int32_t start = (a - c) / s / factor * t;
      if (b <= start + kTicksPastStart * t) {
        h.start = start;
        h.tick = t;
        if (10 / t != 0) {
          h.width = static_cast<int16_t>(10 / t);
          h.groupSize = 1;
        } else {
          h.width = 1;
          h.groupSize = t / 10;
        }
        h.firstColumn = static_cast<int16_t>(kChartFirstColumn + (a - h.start - 1) * h.width / h.groupSize);
        return;
      }
    }
  }
}

}  // namespace

ValueRange widenRange(double minimum, double maximum) {
  ValueRange r{std::min(minimum, 0.0), std::max(maximum, 0.0)};
  if (std::fabs(r.maximum - r.minimum) <= 1e-8) {
    if (r.maximum == 0.0 && r.minimum == 0.0) {
      r.minimum = -1.0;
      r.maximum = 1.0;
    } else {
      const double d = r.maximum / 10.0;
      r.maximum += d;
      r.minimum -= d;
    }
  }
  return r;
}

VerticalScale verticalScale(const ValueRange& range) {
  const double minimum = range.minimum;
  const double maximum = range.maximum;
  const double big = std::max(std::fabs(maximum), std::fabs(minimum));
  double e = std::log10(big);
  if (e < 0.0) e -= 1.0;
  double step = std::pow(10.0, std::trunc(e) - 1.0);

  // Each round either fits or moves the step a power of ten towards the range; a range beyond
  // what doubles can hold stops the search with the plain four-unit span.
  for (int round = 0; round < 700 && std::isfinite(step) && step > 0.0; ++round) {
    const double r = minimum / step;
    const double s = r < 0.0 ? -1.0 : 0.0;
    for (const double factor : kUnitFactors) {
      VerticalScale v;
      v.unit = factor * step;
      v.low = (std::trunc(r / factor) + s) * v.unit;
      v.high = v.low + 4.0 * v.unit;
      if (v.high >= maximum) return v;
    }
    step = std::fabs(maximum - minimum) <= 4.0 * step ? step * 0.1 : step * 10.0;
  }
  VerticalScale v;
  v.low = minimum;
  v.unit = (maximum - minimum) / 4.0;
  v.high = maximum;
  return v;
}

int VerticalScale::rowOf(double value) const {
  const double rowUnit = (high - low) / kRowsPerScale;
  return kChartBottomRow - truncClamped((value - low) / rowUnit, 0, kChartBottomRow - kChartTopRow);
}

int VerticalScale::zeroRow() const {
  const double rowUnit = (high - low) / kRowsPerScale;
  return kChartBottomRow - truncClamped(-low / rowUnit + 0.25, 0, kChartBottomRow - kChartTopRow);
}

int VerticalScale::labelExponent() const { return truncClamped(std::log10(unit), -400, 400); }

HorizontalScale horizontalScale(int32_t a, int32_t b) {
  HorizontalScale h;
  const int32_t n = b - a + 1;
  searchTicks(a, b, n < 10 ? 1 : 0, h);
  // Without the pull below the first index, an index that is itself a tick label would be drawn
  // left of that tick, over the frame and the value labels; the pulled search keeps it inside.
  if (h.firstColumn < kChartFirstColumn) searchTicks(a, b, 1, h);
  return h;
}

}  // namespace zv
