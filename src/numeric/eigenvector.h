#pragma once

// Eigenvector of a real matrix for a given eigenvalue: Gauss-Jordan elimination of A - lambda I
// with complete pivoting, the null vector of the eliminated form, and two steps of inverse
// iteration with the same factors (inverse iteration: Wilkinson, The Algebraic Eigenvalue
// Problem, Oxford 1965, chapter 9).

#include <cstdint>

#include "numeric/index_array.h"
#include "numeric/numeric_conventions.h"
#include "numeric/stop_check.h"

namespace zv {

// x := an eigenvector of A for lambda, scaled so that its component at the column of the last
// pivot is 1 (it is not normalised).
//   a       in/out  n x n, leading dimension lda; destroyed.
//   w       scratch n reals.
//   x       out     n reals.
//   ip, iq  scratch n entries each (column and row order); both fit in n/2 + 1 reals.
// Pivots are chosen by their magnitude rounded to single precision, column by column, the
// first of equal magnitudes winning.
// Returns failed when a pivot is 0 before n-1 steps are done (A - lambda I has rank below
// n-1: no single eigenvector exists, or A is zero). When the inverse-iteration right-hand side
// has no component at the final pivot (w(1) = 0) the refinement stops and x is the vector
// found so far. stop is asked before each elimination step: stopped.
KernelStatus eigenvectorFor(double* a, int32_t lda, int32_t n, double lambda, double* w, double* x,
                            IndexArray<int16_t> ip, IndexArray<int16_t> iq, StopCheck* stop = nullptr);

}  // namespace zv
