#pragma once
// The values of the command language's operators on resolved operands: integer and real scalars
// and matrices in every combination. Nothing here knows of the operand stack or the pool: the
// executor hands in what it resolved and where the result goes.

#include <cstddef>
#include <cstdint>

#include "executive/instruction_set.h"
#include "executive/scalar.h"
#include "workbench/executive_state.h"

namespace zv {

// A resolved operand as the arithmetic reads it: a scalar (its type and value), or a matrix.
struct Operand : Scalar {
  bool matrix = false;             // a matrix is always real
  const double* values = nullptr;  // matrix: size values, column by column
  int32_t rows = 0;
  int32_t cols = 0;
  int32_t size = 0;

  bool isInteger() const { return !matrix && type == operand_type::Integer; }
  // Element i (from 0) of a matrix, or the scalar for every i.
  double element(int32_t i) const { return matrix ? values[i] : asReal(); }
};

// Where a result goes: a scalar (its type and value are set here) or a matrix whose `size`
// values the caller has allocated with the result's shape.
struct Result : Scalar {
  bool matrix = false;
  double* values = nullptr;
  int32_t rows = 0;
  int32_t cols = 0;
  int32_t size = 0;
};

// op::Add .. op::Power on the left operand l and the right operand r. False: the operation is
// refused (execution error 2); a matrix result then holds the elements computed before the
// refused one.
bool binaryOperation(int16_t op, const Operand& l, const Operand& r, Result& out);

// l + r' or l - r' (op::Add, op::Subtract) for the matrices l and r: the values of the operator
// on l and the transpose of r, without the transpose made. A symmetric r stands for its own
// transpose (the transpose of a matrix of symmetric form is a copy of its values), so it is
// taken as it is. False: the operation is refused (the shapes do not fit, or another op).
bool transposedSum(int16_t op, const Operand& l, const Operand& r, bool rSymmetric, Result& out);

// The rows x cols array `from` (column by column) as the cols x rows array of its transpose.
void transposeValues(const double* from, int32_t rows, int32_t cols, double* to);

// op::Power on two scalars.
bool scalarPower(const Scalar& l, const Scalar& r, Scalar& out);

// op::Add .. op::Power on two typed scalars: integers give an integer, any real a real. False:
// the operation is refused (execution error 2): an integer result beyond 32 bits, a division by
// zero, a power without a value, any other op. Inline for the executor's paths through scalar
// loops; only the power is called out of line.
inline bool scalarOperation(int16_t op, const Scalar& l, const Scalar& r, Scalar& out) {
  if (l.type == operand_type::Integer && r.type == operand_type::Integer) {
    const int64_t x = l.integer, y = r.integer;
    int64_t v = 0;
    switch (op) {
      case op::Add: v = x + y; break;
      case op::Subtract: v = x - y; break;
      case op::Multiply: v = x * y; break;
      case op::Divide:
        if (y == 0) return false;
        v = x / y;  // in 64 bits: -2147483648 / -1 does not trap
        break;
      case op::Power: return scalarPower(l, r, out);
      default: return false;
    }
    // Beyond 32 bits is refused.
    if (v < INT32_MIN || v > INT32_MAX) return false;
    out.setInteger(static_cast<int32_t>(v));
    return true;
  }
  const double a = l.asReal(), b = r.asReal();
  switch (op) {
    case op::Add: out.setReal(a + b); return true;
    case op::Subtract: out.setReal(a - b); return true;
    case op::Multiply: out.setReal(a * b); return true;
    case op::Divide:
      if (b == 0.0) return false;
      out.setReal(a / b);
      return true;
    case op::Power: return scalarPower(l, r, out);
    default: return false;
  }
}

// The one-operand minus.
bool negateOperand(const Operand& a, Result& out);

// Helpers shared with the functions.

// v when it fits in 32 bits; false otherwise.
bool fitsInteger(int64_t v, int32_t& out);
// Integer base to an integer power: 0 ^ 0 is 1, 0 to a negative power and overflow are refused.
bool integerPower(int32_t base, int32_t exponent, int32_t& out);
// Real base to an integer power by repeated multiplication (binary powering beyond an exponent
// of 64); a zero base with a negative exponent is refused.
bool realIntegerPower(double base, int32_t exponent, double& out);
// Real base to a real power; a base below 0.0, or 0.0 with a negative exponent, is refused.
bool realRealPower(double base, double exponent, double& out);

}  // namespace zv
