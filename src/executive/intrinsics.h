#pragma once
// The intrinsic functions of the command language on resolved operands: the one-argument
// functions, MOD, SIGN and ATAN2, and the MAX and MIN accumulation. Like the operators they know
// nothing of the operand stack.

#include <cstdint>

#include "executive/arithmetic.h"

namespace zv {

// ABS, SQRT, LOG, LOG10 and the trigonometric and hyperbolic functions (fn:: numbers). False:
// refused (execution error 2), the elements before the refused one written.
bool oneArgumentFunction(int16_t function, const Operand& x, Result& out);

// MOD, SIGN and ATAN2 with the first argument a and the second b.
bool twoArgumentFunction(int16_t function, const Operand& a, const Operand& b, Result& out);

// The running value of a MAX or MIN.
struct Extreme {
  bool maximum = true;
  bool started = false;
  int16_t type = operand_type::Integer;
  int32_t integer = 0;
  double real = 0.0;
};

// Takes one more argument into the accumulation. False: a matrix without values (error 2).
bool accumulateExtreme(Extreme& acc, const Operand& x);

}  // namespace zv
