#pragma once

// Dense LU methods for a general square matrix: factorisation with partial pivoting, the
// condition estimate that decides whether the matrix counts as singular, solution of one
// right-hand column, determinant and inverse. They follow the LINPACK routines DGEFA, DGECO,
// DGESL and DGEDI (Dongarra, Bunch, Moler, Stewart, LINPACK Users' Guide, SIAM 1979) step by
// step, so pivot choices and the estimate are reproduced exactly.
//
// Factored form (left in A by luFactor and factorWithCondition): the upper triangle, diagonal
// included, is U; below the diagonal, column k holds the negated multipliers -l(i,k), i > k, of
// step k. Interchanges of later steps are applied to the not yet eliminated columns only.
// pivotIndex(k) is the row exchanged with row k at step k (k itself when none); pivotIndex(n) = n.

#include <cstdint>

#include "numeric/index_array.h"
#include "numeric/numeric_conventions.h"
#include "numeric/stop_check.h"

namespace zv {

// Gaussian elimination with partial pivoting by columns (DGEFA).
//   a           in/out  n x n, leading dimension lda >= n: A on entry, its factored form on return.
//   pivotIndex  out     n entries (workspace of PivotIndex::realsFor(n) reals).
// A zero pivot column is stepped over; nothing is reported (the condition estimate catches it).
// stop is asked before each step; a stop leaves A part way eliminated.
void luFactor(double* a, int32_t lda, int32_t n, PivotIndex pivotIndex, StopCheck* stop = nullptr);

// Estimate of 1 / (norm1(A) norm1(inverse(A))) from the factored form (the estimator of DGECO:
// solve trans(A) y = e with e(k) = +-1 chosen to make y grow, then A z = y).
//   a           in   factored form from luFactor, n x n, leading dimension lda.
//   pivotIndex  in   the pivots luFactor chose.
//   z           out  n reals of workspace; on return the normalised approximate null vector.
//   anorm       in   norm1 of A before factorisation.
// Returns 0 when anorm = 0 (the zero matrix).
double reciprocalCondition(const double* a, int32_t lda, int32_t n, PivotIndex pivotIndex, double* z, double anorm);

// norm1 of A, luFactor, then reciprocalCondition (DGECO). Arguments as there; returns the
// reciprocal condition estimate. A counts as singular when conditionTooSmall(estimate).
// After a stop in luFactor no estimate is made and 0 is returned.
double factorWithCondition(double* a, int32_t lda, int32_t n, PivotIndex pivotIndex, double* z,
                           StopCheck* stop = nullptr);

// True when the estimate is below kSingularityThreshold, or is not a number (A held a value
// that is not finite), so that no solution, determinant or inverse is formed from it.
bool conditionTooSmall(double reciprocalCondition);

// Solves A x = b for one column with the factored form (DGESL, job 0).
//   a, pivotIndex  in      from luFactor / factorWithCondition, n x n, leading dimension lda.
//   b              in/out  n reals: b on entry, x on return.
void luSolve(const double* a, int32_t lda, int32_t n, PivotIndex pivotIndex, double* b);

// Determinant and / or inverse from the factored form (DGEDI).
//   job         tens digit not 0: determinant into det; units digit not 0: inverse into a.
//   a           in/out  factored form; replaced by inverse(A) when the inverse is asked for.
//   det         out     2 reals (d1, d2), determinant = d1 x 10^d2 with 1 <= abs(d1) < 10 or
//                       d1 = 0; d2 is a whole number. Written only for the determinant.
//   work        scratch n reals.
// A product that would overflow is normalised before it is formed, so a determinant beyond the
// range of a real is still delivered as (d1, d2); a value that is not finite ends the
// normalisation instead of looping. stop is asked before each column of the inverse.
void luDeterminantInverse(double* a, int32_t lda, int32_t n, PivotIndex pivotIndex, double* det, double* work,
                          int32_t job, StopCheck* stop = nullptr);

}  // namespace zv
