#pragma once

// Level-1 vector kernels: the program's names for the reference BLAS operations daxpy, ddot,
// dscal, dasum, idamax and dswap, always on contiguous vectors (stride 1). Each exits early on
// an empty vector exactly as listed, so callers may pass lengths of 0 at the ends of their loops.

#include <cstdint>

namespace zv {

// y(i) := y(i) + a x(i), i = 1..n. Nothing when n <= 0 or a = 0 (so an infinite x(i) times a
// zero factor never reaches y).
void addScaled(int32_t n, double a, const double* x, double* y);

// Sum of x(i) y(i), i = 1..n, accumulated in order; 0 when n <= 0.
double dotProduct(int32_t n, const double* x, const double* y);

// x(i) := a x(i), i = 1..n. Nothing when n <= 0.
void scaleVector(int32_t n, double a, double* x);

// Sum of abs(x(i)), i = 1..n; 0 when n <= 0.
double sumAbs(int32_t n, const double* x);

// Smallest i (counted from 1) with abs(x(i)) maximal: a later equal magnitude does not replace
// an earlier one. 0 when n < 1, 1 when n = 1.
int32_t indexOfMaxAbs(int32_t n, const double* x);

// Exchanges x(i) and y(i), i = 1..n. Nothing when n <= 0.
void swapVectors(int32_t n, double* x, double* y);

}  // namespace zv
