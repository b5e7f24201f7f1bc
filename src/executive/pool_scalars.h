#pragma once
// Scalar values in pool elements: a real as the 64-bit real, an integer as a 32-bit integer in
// the first four bytes of the element (the rest of the element is left as it was).

#include <cstdint>
#include <cstring>

#include "executive/scalar.h"
#include "store/value_pool.h"
#include "workbench/executive_state.h"

namespace zv {

inline int32_t readPoolInteger(const ValuePool& pool, int32_t position) {
  int32_t v = 0;
  std::memcpy(&v, pool.ptr(position), sizeof v);
  return v;
}

inline void writePoolInteger(ValuePool& pool, int32_t position, int32_t v) {
  std::memcpy(pool.ptr(position), &v, sizeof v);
}

inline double readPoolReal(const ValuePool& pool, int32_t position) { return *pool.ptr(position); }
inline void writePoolReal(ValuePool& pool, int32_t position, double v) { *pool.ptr(position) = v; }

// The scalar of `type` at `position` into v: its type and the field of that type.
inline void readPoolScalar(const ValuePool& pool, int32_t position, int16_t type, Scalar& v) {
  v.type = type;
  if (type == operand_type::Real)
    v.real = readPoolReal(pool, position);
  else
    v.integer = readPoolInteger(pool, position);
}

// v written at `position` as its type lays it out.
inline void writePoolScalar(ValuePool& pool, int32_t position, const Scalar& v) {
  if (v.type == operand_type::Real)
    writePoolReal(pool, position, v.real);
  else
    writePoolInteger(pool, position, v.integer);
}

// Positions of the command language's scalar areas (constant k: area C; variable or temporary k:
// area B, the temporaries 101..125 lying in area A right after it).
inline int32_t constantPosition(int32_t baseC, int k) { return baseC + k; }
inline int32_t scalarPosition(int32_t baseB, int k) { return baseB + k; }

}  // namespace zv
