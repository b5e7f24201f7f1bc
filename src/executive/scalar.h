#pragma once
// A typed scalar of the command language: an integer or a real, as the operand type says.

#include <cstdint>

#include "workbench/executive_state.h"

namespace zv {

struct Scalar {
  int16_t type = operand_type::Integer;  // operand_type
  int32_t integer = 0;                   // type Integer
  double real = 0.0;                     // type Real

  double asReal() const { return type == operand_type::Integer ? static_cast<double>(integer) : real; }
  void setInteger(int32_t v) { type = operand_type::Integer, integer = v; }
  void setReal(double v) { type = operand_type::Real, real = v; }
};

}  // namespace zv
