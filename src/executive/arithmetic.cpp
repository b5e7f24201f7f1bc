#include "executive/arithmetic.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "executive/instruction_set.h"

namespace zv {

namespace {

constexpr int32_t kRepeatedPowerLimit = 64;

// Element-wise over a matrix result in storage order, stopping at the first refused element.
template <typename F>
bool elementWise(Result& out, F&& f) {
  out.type = operand_type::Real;
  for (int32_t i = 0; i < out.size; ++i)
    if (!f(i, out.values[i])) return false;
  return true;
}

bool sameShape(const Operand& a, const Operand& b) { return a.rows == b.rows && a.cols == b.cols; }

// The product's tiles: kTileRows x kTileCols elements held in registers over a panel of
// kPanelDepth terms, rows of l in bands of kBandRows so that a band's panel stays in cache while
// every column of the result passes over it.
constexpr int32_t kTileRows = 4;
constexpr int32_t kTileCols = 4;
constexpr int32_t kPanelDepth = 256;
constexpr int32_t kBandRows = 64;

// Terms k0 .. k1 - 1 added into the rows x cols tile of out at (i0, j0): each element takes
// them one by one in order of k, as the plain loop does.
template <int32_t Rows, int32_t Cols>
void productTile(const Operand& l, const Operand& r, Result& out, int32_t i0, int32_t j0, int32_t k0, int32_t k1) {
  const ptrdiff_t lr = l.rows, rr = r.rows;
  double sum[Cols][Rows];
  for (int32_t c = 0; c < Cols; ++c)
    for (int32_t i = 0; i < Rows; ++i) sum[c][i] = out.values[(j0 + c) * lr + i0 + i];
  const double* a = l.values + i0;
  const double* b = r.values + j0 * rr;
  for (ptrdiff_t k = k0; k < k1; ++k) {
    const double* column = a + k * lr;
    for (int32_t c = 0; c < Cols; ++c) {
      const double factor = b[c * rr + k];
      for (int32_t i = 0; i < Rows; ++i) sum[c][i] += column[i] * factor;
    }
  }
  for (int32_t c = 0; c < Cols; ++c)
    for (int32_t i = 0; i < Rows; ++i) out.values[(j0 + c) * lr + i0 + i] = sum[c][i];
}

// The tiles at the edges, of any shape up to kTileRows x kTileCols.
void edgeTile(const Operand& l, const Operand& r, Result& out, int32_t i0, int32_t rows, int32_t j0, int32_t cols,
              int32_t k0, int32_t k1) {
  const ptrdiff_t lr = l.rows, rr = r.rows;
  for (ptrdiff_t j = j0; j < j0 + cols; ++j)
    for (ptrdiff_t i = i0; i < i0 + rows; ++i) {
      double sum = out.values[j * lr + i];
      for (ptrdiff_t k = k0; k < k1; ++k) sum += l.values[k * lr + i] * r.values[j * rr + k];
      out.values[j * lr + i] = sum;
    }
}

// Element (i, j) of the product: row i of l times column j of r, summed in order of k from 0.0,
// the same on every machine. The elements are computed tile by tile and a panel of terms at a
// time, each element's partial sum kept between panels, so that every element still sees
// sum := sum + l(i, k) * r(k, j) for k = 0, 1, ... in that order.
void matrixProduct(const Operand& l, const Operand& r, Result& out) {
  const int32_t m = l.rows, n = l.cols, p = r.cols;
  std::fill(out.values, out.values + static_cast<ptrdiff_t>(m) * p, 0.0);
  for (int32_t k0 = 0; k0 < n; k0 += kPanelDepth) {
    const int32_t k1 = std::min(n, k0 + kPanelDepth);
    for (int32_t b0 = 0; b0 < m; b0 += kBandRows) {
      const int32_t b1 = std::min(m, b0 + kBandRows);
      for (int32_t j0 = 0; j0 < p; j0 += kTileCols) {
        const int32_t cols = std::min(kTileCols, p - j0);
        int32_t i0 = b0;
        if (cols == kTileCols)
          for (; i0 + kTileRows <= b1; i0 += kTileRows) productTile<kTileRows, kTileCols>(l, r, out, i0, j0, k0, k1);
        if (i0 < b1) edgeTile(l, r, out, i0, b1 - i0, j0, cols, k0, k1);
      }
    }
  }
}

// Square blocks of the transposed walks: both arrays' lines of a block stay in cache.
constexpr int32_t kTransposeBlock = 32;

// f(i, j) for i < rows, j < cols, block by block, each block column by column.
template <typename F>
void blockWise(int32_t rows, int32_t cols, F&& f) {
  for (int32_t j0 = 0; j0 < cols; j0 += kTransposeBlock) {
    const int32_t j1 = std::min(cols, j0 + kTransposeBlock);
    for (int32_t i0 = 0; i0 < rows; i0 += kTransposeBlock) {
      const int32_t i1 = std::min(rows, i0 + kTransposeBlock);
      for (int32_t j = j0; j < j1; ++j)
        for (int32_t i = i0; i < i1; ++i) f(i, j);
    }
  }
}

// Matrix with matrix of one shape, element by element.
template <typename Op>
void pairWise(const Operand& l, const Operand& r, Result& out, Op op) {
  for (int32_t i = 0; i < out.size; ++i) out.values[i] = op(l.values[i], r.values[i]);
}

}  // namespace

bool scalarPower(const Scalar& l, const Scalar& r, Scalar& out) {
  const bool integerBase = l.type == operand_type::Integer;
  const bool integerExponent = r.type == operand_type::Integer;
  if (integerBase && integerExponent) {
    int32_t v = 0;
    if (!integerPower(l.integer, r.integer, v)) return false;
    out.setInteger(v);
    return true;
  }
  double v = 0.0;
  const bool ok = integerExponent ? realIntegerPower(l.real, r.integer, v) : realRealPower(l.asReal(), r.real, v);
  if (ok) out.setReal(v);
  return ok;
}

bool fitsInteger(int64_t v, int32_t& out) {
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
  out = static_cast<int32_t>(v);
  return true;
}

bool integerPower(int32_t base, int32_t exponent, int32_t& out) {
  if (exponent == 0) {
    out = 1;
    return true;
  }
  if (base == 0) {
    if (exponent < 0) return false;
    out = 0;
    return true;
  }
  if (base == 1 || base == -1) {
    out = (base == -1 && exponent % 2 != 0) ? -1 : 1;
    return true;
  }
  // |base| >= 2: a negative power truncates to 0, a power beyond 31 cannot fit.
  if (exponent < 0) {
    out = 0;
    return true;
  }
  int64_t p = 1;
  for (int32_t i = 0; i < exponent; ++i) {
    p *= base;
    if (!fitsInteger(p, out)) return false;
  }
  return true;
}

bool realIntegerPower(double base, int32_t exponent, double& out) {
  if (exponent == 0) {
    out = 1.0;
    return true;
  }
  if (base == 0.0 && exponent < 0) return false;
  int64_t n = exponent < 0 ? -static_cast<int64_t>(exponent) : exponent;
  double p = base;
  if (n <= kRepeatedPowerLimit) {
    for (int64_t i = 1; i < n; ++i) p *= base;
  } else {
    double b = base;
    p = 1.0;
    while (n > 0) {
      if (n & 1) p *= b;
      n >>= 1;
      if (n > 0) b *= b;
    }
  }
  out = exponent < 0 ? 1.0 / p : p;
  return true;
}

bool realRealPower(double base, double exponent, double& out) {
  if (base < 0.0) return false;
  if (base == 0.0 && exponent < 0.0) return false;
  out = std::pow(base, exponent);
  return true;
}

bool binaryOperation(int16_t op, const Operand& l, const Operand& r, Result& out) {
  if (!l.matrix && !r.matrix) return scalarOperation(op, l, r, out);

  switch (op) {
    case op::Add:
    case op::Subtract:
      if (l.matrix && r.matrix) {
        if (!sameShape(l, r)) return false;
        out.type = operand_type::Real;
        if (op == op::Add)
          pairWise(l, r, out, [](double a, double b) { return a + b; });
        else
          pairWise(l, r, out, [](double a, double b) { return a - b; });
        return true;
      }
      return elementWise(out, [&](int32_t i, double& v) {
        v = op == op::Add ? l.element(i) + r.element(i) : l.element(i) - r.element(i);
        return true;
      });
    case op::Multiply:
      if (l.matrix && r.matrix) {
        if (l.cols != r.rows) return false;
        out.type = operand_type::Real;
        matrixProduct(l, r, out);
        return true;
      }
      return elementWise(out, [&](int32_t i, double& v) {
        v = l.element(i) * r.element(i);
        return true;
      });
    case op::Divide: {
      if (r.matrix) return false;
      const double d = r.asReal();
      if (d == 0.0) return false;
      return elementWise(out, [&](int32_t i, double& v) {
        v = l.values[i] / d;
        return true;
      });
    }
    case op::Power:
      if (r.matrix) return false;
      if (r.isInteger())
        return elementWise(out, [&](int32_t i, double& v) { return realIntegerPower(l.values[i], r.integer, v); });
      return elementWise(out, [&](int32_t i, double& v) { return realRealPower(l.values[i], r.real, v); });
    default:
      return false;
  }
}

void transposeValues(const double* from, int32_t rows, int32_t cols, double* to) {
  const ptrdiff_t r = rows, c = cols;
  blockWise(rows, cols, [&](ptrdiff_t i, ptrdiff_t j) { to[i * c + j] = from[j * r + i]; });
}

bool transposedSum(int16_t op, const Operand& l, const Operand& r, bool rSymmetric, Result& out) {
  if (op != op::Add && op != op::Subtract) return false;
  if (rSymmetric) {
    if (!sameShape(l, r)) return false;
    return binaryOperation(op, l, r, out);
  }
  if (l.rows != r.cols || l.cols != r.rows) return false;
  out.type = operand_type::Real;
  const ptrdiff_t lr = l.rows, rr = r.rows;
  if (op == op::Add)
    blockWise(l.rows, l.cols,
              [&](ptrdiff_t i, ptrdiff_t j) { out.values[j * lr + i] = l.values[j * lr + i] + r.values[i * rr + j]; });
  else
    blockWise(l.rows, l.cols,
              [&](ptrdiff_t i, ptrdiff_t j) { out.values[j * lr + i] = l.values[j * lr + i] - r.values[i * rr + j]; });
  return true;
}

bool negateOperand(const Operand& a, Result& out) {
  if (a.matrix)
    return elementWise(out, [&](int32_t i, double& v) {
      v = -a.values[i];
      return true;
    });
  if (a.isInteger()) {
    int32_t v = 0;
    if (!fitsInteger(-static_cast<int64_t>(a.integer), v)) return false;
    out.setInteger(v);
    return true;
  }
  out.setReal(-a.real);
  return true;
}

}  // namespace zv
