/*
 * Applies double-valued kernels to scalars or, element by element, to matrices. The two function
 * entries deal with integer operands first and hand the rest to eachElement or eachPair, which
 * stop at the first value a kernel refuses. An integer result comes only from integer operands.
 * Accumulation is separate: the caller keeps one Extreme across successive calls, with its maximum
 * flag chosen beforehand, and it changes from Integer to Real at the first real value and never
 * back.
 */
#include "executive/intrinsics.h"

#include <cmath>

#include "executive/instruction_set.h"

namespace zv {

namespace {

// For a matrix only the type and the values of out are set, so out.values must already have room
// for x.size elements. A scalar result is stored only after f accepts it.
template <typename F>
bool eachElement(const Operand& x, Result& out, F&& f) {
  if (!x.matrix) {
    double v = 0.0;
    if (!f(x.real, v)) return false;
    out.setReal(v);
    return true;
  }
  out.type = operand_type::Real;
  for (int32_t i = 0; i < x.size; ++i)
    if (!f(x.values[i], out.values[i])) return false;
  return true;
}

template <typename F>
bool eachPair(const Operand& a, const Operand& b, Result& out, F&& f) {
  if (!a.matrix && !b.matrix) {
    double v = 0.0;
    if (!f(a.asReal(), b.asReal(), v)) return false;
    out.setReal(v);
    return true;
  }
  // A scalar first argument cannot take a matrix second one; two matrices must agree in shape.
  if (!a.matrix) return false;
  // Equal sizes are not enough: 2 by 3 against 3 by 2 is refused although both hold 6 values. A
  // scalar b passes, and is paired with each element of a.
  if (b.matrix && (a.rows != b.rows || a.cols != b.cols)) return false;
  out.type = operand_type::Real;
  for (int32_t i = 0; i < a.size; ++i)
    if (!f(a.values[i], b.element(i), out.values[i])) return false;
  return true;
}

// Domain checks come before the library call, so an argument outside the domain is refused instead
// of yielding a NaN or an infinity. A NaN argument fails none of these comparisons and comes out
// as NaN.
bool realFunction(int16_t function, double x, double& v) {
  switch (function) {
    case fn::Abs: v = std::fabs(x); return true;
    case fn::Sqrt:
      if (x < 0.0) return false;
      v = std::sqrt(x);
      return true;
    case fn::Log:
    case fn::Log10:
      if (x <= 0.0) return false;
      v = function == fn::Log ? std::log(x) : std::log10(x);
      return true;
    case fn::Sin: v = std::sin(x); return true;
    case fn::Cos: v = std::cos(x); return true;
    case fn::Tan: v = std::tan(x); return true;
    case fn::Asin:
    case fn::Acos:
      if (std::fabs(x) > 1.0) return false;
      v = function == fn::Asin ? std::asin(x) : std::acos(x);
      return true;
    case fn::Atan: v = std::atan(x); return true;
    case fn::Sinh: v = std::sinh(x); return true;
    case fn::Cosh: v = std::cosh(x); return true;
    case fn::Tanh: v = std::tanh(x); return true;
    default: return false;
  }
}

// The quotient is truncated toward zero, so the result takes the sign of a: for -7.5 and 2 the
// quotient -3.75 becomes -3 and v is -1.5.
bool realMod(double a, double b, double& v) {
  if (b == 0.0) return false;
  v = a - b * std::trunc(a / b);
  return true;
}

// A zero b counts as positive, and so does -0.0, because neither is below 0.0.
bool realSign(double a, double b, double& v) {
  v = b < 0.0 ? -std::fabs(a) : std::fabs(a);
  return true;
}

bool realAtan2(double y, double x, double& v) {
  v = std::atan2(y, x);
  return true;
}

void takeReal(Extreme& acc, double v) {
  if (!acc.started) {
    acc.started = true;
    acc.type = operand_type::Real;
    acc.real = v;
    return;
  }
  // Integers gathered so far are converted once; every int32_t is exact as a double, so no earlier
  // extreme is lost.
  if (acc.type == operand_type::Integer) {
    acc.type = operand_type::Real;
    acc.real = static_cast<double>(acc.integer);
  }
  // A NaN never replaces the accumulator; a NaN accumulator gives way to any number.
  if (std::isnan(v)) return;
  if (std::isnan(acc.real) || (acc.maximum ? v > acc.real : v < acc.real)) acc.real = v;
}

}  // namespace

bool oneArgumentFunction(int16_t function, const Operand& x, Result& out) {
  if (x.isInteger()) {
    if (function != fn::Abs) return false;
    int32_t v = 0;
    // Negated in 64 bits, since -(-2147483648) does not fit in 32; that one value is refused.
    if (!fitsInteger(x.integer < 0 ? -static_cast<int64_t>(x.integer) : x.integer, v)) return false;
    out.setInteger(v);
    return true;
  }
  return eachElement(x, out, [&](double e, double& v) { return realFunction(function, e, v); });
}

bool twoArgumentFunction(int16_t function, const Operand& a, const Operand& b, Result& out) {
  if (a.isInteger() && b.isInteger()) {
    int32_t v = 0;
    if (function == fn::Mod) {
      // MOD(a, 0) and MOD(-2147483648, -1) trap on the machine.
      if (b.integer == 0 || (b.integer == -1 && a.integer == INT32_MIN)) return false;
      out.setInteger(a.integer % b.integer);
      return true;
    }
    // The magnitude is widened first, so a = -2147483648 works with a negative b and is refused
    // with any other b, where +2147483648 would be needed.
    if (function == fn::Sign) {
      const int64_t magnitude = a.integer < 0 ? -static_cast<int64_t>(a.integer) : a.integer;
      if (!fitsInteger(b.integer < 0 ? -magnitude : magnitude, v)) return false;
      out.setInteger(v);
      return true;
    }
  }
  // Reached by ATAN2 of two integers, and by all three functions once an operand is real or a
  // matrix.
  switch (function) {
    case fn::Mod: return eachPair(a, b, out, realMod);
    case fn::Sign: return eachPair(a, b, out, realSign);
    case fn::Atan2: return eachPair(a, b, out, realAtan2);
    default: return false;
  }
}

bool accumulateExtreme(Extreme& acc, const Operand& x) {
  if (x.matrix) {
    if (x.size <= 0) return false;
    for (int32_t i = 0; i < x.size; ++i) takeReal(acc, x.values[i]);
    return true;
  }
  if (x.type == operand_type::Real) {
    takeReal(acc, x.real);
    return true;
  }
  if (!acc.started) {
    acc.started = true;
    acc.type = operand_type::Integer;
    acc.integer = x.integer;
    return true;
  }
  // While only integers have been seen, they are compared as integers and the result keeps that
  // type.
  if (acc.type == operand_type::Integer) {
    if (acc.maximum ? x.integer > acc.integer : x.integer < acc.integer) acc.integer = x.integer;
    return true;
  }
  const double v = static_cast<double>(x.integer);
  if (std::isnan(acc.real) || (acc.maximum ? v > acc.real : v < acc.real)) acc.real = v;
  return true;
}

}  // namespace zv
