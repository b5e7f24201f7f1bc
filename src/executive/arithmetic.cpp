#include "executive/arithmetic.h"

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

// Element (i, j) of the product: row i of l (stride rows of l) times column j of r, summed in
// order of k from 0.0, the same on every machine.
void matrixProduct(const Operand& l, const Operand& r, Result& out) {
  const int32_t n = l.cols;
  for (int32_t j = 0; j < r.cols; ++j) {
    const double* column = r.values + static_cast<ptrdiff_t>(j) * r.rows;
    for (int32_t i = 0; i < l.rows; ++i) {
      double sum = 0.0;
      const double* row = l.values + i;
      for (int32_t k = 0; k < n; ++k) sum += row[static_cast<ptrdiff_t>(k) * l.rows] * column[k];
      out.values[static_cast<ptrdiff_t>(j) * l.rows + i] = sum;
    }
  }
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
      if (l.matrix && r.matrix && !sameShape(l, r)) return false;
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
