/*
 * Fills a column-major matrix from a pattern and its parameters. The square-only patterns check
 * the shape before writing, so a refusal leaves the values untouched. The random fill keeps its
 * state in the parameters: each element replaces the seed, and a later fill continues the
 * sequence.
 */
#include "numeric/generation.h"

#include <cmath>

#include "store/column_major.h"
#include "store/value_pool.h"

namespace zv {

double nextRandom(double& seed) {
  const double base = 3.141592654 + seed;
  double t = base;
  for (int k = 2; k <= 5; ++k) t *= base;
  // Truncation toward zero in floating point: the same as through a 32-bit integer wherever that
  // can hold T, and still defined for a seed typed so large that it cannot.
  const double fraction = std::isfinite(t) ? t - std::trunc(t) : 0.0;
  // From seed 0, t is about 306.0197, so the new seed is about -0.4803. A power that overflows
  // gives -0.5, which keeps the sequence going.
  seed = fraction - 0.5;
  return seed;
}

bool fillMatrix(GenerationPattern pattern, GenerationParameters& g, double* a, int16_t r, int16_t n) {
  namespace gp = generation_parameter;
  const int32_t size = static_cast<int32_t>(r) * n;
  const ColumnMajor e(a, r, n);
  switch (pattern) {
    case GenerationPattern::Diagonal:
      if (r != n) return false;
      zeroValues(size, a);
      for (int i = 1; i <= r; ++i) e(i, i) = g.at(gp::Diagonal);
      return true;
    case GenerationPattern::Random:
      // Elements are drawn in storage order, down each column. The scale multiplies the stored
      // value only; the seed stays unscaled.
      for (int32_t k = 0; k < size; ++k) a[k] = nextRandom(g.at(gp::Seed)) * g.at(gp::RandomScale);
      return true;
    case GenerationPattern::Linear:
      for (int j = 1; j <= n; ++j)
        for (int i = 1; i <= r; ++i)
          e(i, j) = (i * g.at(gp::LinearI) + j * g.at(gp::LinearJ)) + g.at(gp::LinearConstant);
      return true;
    case GenerationPattern::Hilbert:
      for (int j = 1; j <= n; ++j)
        for (int i = 1; i <= r; ++i) e(i, j) = g.at(gp::HilbertNumerator) / (i + j - 1.0);
      return true;
    case GenerationPattern::Pascal: {
      const double p = g.at(gp::PascalFactor);
      for (int i = 1; i <= r; ++i) e(i, 1) = p;
      for (int j = 1; j <= n; ++j) e(1, j) = p;
      // Each element needs its left and upper neighbours, so the first row and column are set
      // beforehand. With p = 2, e(2,2) = (2 + 2) * 2 = 8.
      for (int j = 2; j <= n; ++j)
        for (int i = 2; i <= r; ++i) e(i, j) = (e(i, j - 1) + e(i - 1, j)) * p;
      return true;
    }
    case GenerationPattern::Todds: {
      if (r != n) return false;
      const double p = g.at(gp::ToddP);
      const double q = g.at(gp::ToddQ);
      const double rr = g.at(gp::ToddR);
      zeroValues(size, a);
      for (int i = 1; i <= n; ++i) e(i, i) = p;
      // Both corners are assigned from p rather than reduced in place, so for n = 1, where they
      // coincide, rr is subtracted once.
      e(1, 1) = p - rr;
      e(n, n) = p - rr;
      for (int i = 1; i + 1 <= n; ++i) e(i + 1, i) = e(i, i + 1) = 2.0 * q;
      for (int i = 1; i + 2 <= n; ++i) e(i + 2, i) = e(i, i + 2) = rr;
      return true;
    }
  }
  return false;
}

}  // namespace zv
