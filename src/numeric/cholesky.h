#pragma once

// Cholesky factorisation A = trans(U) U of a symmetric positive definite matrix by rows of U
// (the inner-product form; Wilkinson and Reinsch, Handbook for Automatic Computation II,
// Linear Algebra, contribution I/1, 1971), and the two triangular substitutions.

#include <cstdint>

#include "numeric/numeric_conventions.h"
#include "numeric/stop_check.h"

namespace zv {

// Upper triangle of A := U with A = trans(U) U; the strict lower triangle is neither read nor
// written.
//   a  in/out  n x n, leading dimension lda.
// Returns failed as soon as a pivot is not strictly positive (A is not positive definite); the
// rows of U before it are then already in place. stop is asked before each row: stopped.
KernelStatus choleskyFactor(double* a, int32_t lda, int32_t n, StopCheck* stop = nullptr);

// B := X with trans(U) U X = B, column by column: trans(U) y = b forwards, then U x = y backwards.
//   b  in/out  n x m, leading dimension ldb.
//   u  in      n x n from choleskyFactor (upper triangle), leading dimension ldu.
// stop is asked before each column; a stop leaves the later columns as they were.
void choleskySubstitute(double* b, int32_t ldb, int32_t m, const double* u, int32_t ldu, int32_t n,
                        StopCheck* stop = nullptr);

}  // namespace zv
