#pragma once

// Householder reflectors H = I - beta v trans(v), used to reduce a matrix to Hessenberg form.

#include <cstdint>

namespace zv {

// The reflector that maps x(l..m) onto a multiple of the unit vector at l.
//   x     in   n reals; only x(l..m) is read (1 <= l <= m <= n).
//   v     out  n reals: x(l..m) with v(l) := x(l) + s when x(l) >= 0, else x(l) - s, where
//              s = sqrt(sum of x(i)^2, i = l..m); 0 outside l..m.
// Returns beta = 2 / sum(v(i)^2, i = l..m), or 0 when that sum is at most 1.0E-35 (x(l..m) is
// negligible and no reflection is applied).
double makeReflector(int32_t n, int32_t l, int32_t m, const double* x, double* v);

// A := H A on rows l..m of columns 1..ncols: for each column j, t := beta x sum(v(i) a(i,j),
// i = l..m), then a(i,j) := a(i,j) - t v(i).
//   a  in/out  at least m rows and ncols columns, leading dimension lda.
void applyReflectorLeft(int32_t l, int32_t m, int32_t ncols, const double* v, double* a, int32_t lda, double beta);

// A := A H on columns l..m of rows 1..nrows: for each row j, t := beta x sum(v(i) a(j,i),
// i = l..m), then a(j,i) := a(j,i) - t v(i).
//   a  in/out  at least nrows rows and m columns, leading dimension lda.
void applyReflectorRight(int32_t l, int32_t m, int32_t nrows, const double* v, double* a, int32_t lda, double beta);

}  // namespace zv
