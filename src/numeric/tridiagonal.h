#pragma once

// Eigenvalues of a real symmetric matrix: Householder reduction to tridiagonal form along the
// rows of the full matrix, then QR sweeps without shift in the root-free form that works on
// the squares of the off-diagonal (Ortega and Kaiser, "The LL^T and QR methods for symmetric
// tridiagonal matrices", Computer Journal 6, 1963).

#include <cstdint>

#include "numeric/stop_check.h"

namespace zv {

// d, e := diagonal and off-diagonal of a tridiagonal matrix similar to the symmetric A.
//   a  in/out  n x n, leading dimension lda, both triangles present; destroyed.
//   d  out     n reals, the diagonal (used as the reflector while reducing).
//   e  out     n reals: e(1) = 0, e(i) couples rows i-1 and i (used as scratch while reducing).
// stop is asked before each reflector; a stop leaves a, d and e part way.
void tridiagonalise(int32_t n, double* a, int32_t lda, double* d, double* e, StopCheck* stop = nullptr);

// d := eigenvalue approximations of the tridiagonal (d, e). e(i) is replaced by its square
// and the sweeps work on the squares; on return e holds the squared off-diagonal that is left.
// Sweeps stop when the sum of e(i) is at most (signed sum of d(i)) / 1.0E6, or after 1000
// sweeps (a matrix with a trace that is not positive never meets the first test).
//   d, e  in/out  n reals each.
// Returns the number of sweeps made. A rotation with nothing to rotate (p + e(i+1) = 0, from a
// zero row) is taken as the identity, so such matrices keep their values. stop is asked before
// each sweep; after a stop the sweeps made so far are returned.
int32_t tridiagonalEigenvalues(int32_t n, double* d, double* e, StopCheck* stop = nullptr);

// The whole symmetric path: tridiagonalise into d and e, then tridiagonalEigenvalues.
//   a  in/out  n x n symmetric, leading dimension lda; destroyed.
//   d  out     n reals, the eigenvalues.   e  scratch n reals.
// Returns the number of sweeps made.
// The sweeps have no shift, so they cannot separate eigenvalues of equal magnitude and opposite
// sign (rows (0, 1), (1, 0) would give 0 and 0), and converge slowly where magnitudes are close.
// When the sweep limit is reached and the squared off-diagonal left still exceeds a millionth of
// the sum of abs(d(i)), the eigenvalues are taken instead from a shifted QL iteration on the
// tridiagonal matrix that tridiagonalise leaves in the band of a (should that iteration stop at
// its limit of 30 iterations for one eigenvalue, d keeps the sweeps' values). stop goes to each
// stage, and the shifted iteration asks it before each eigenvalue; after a stop d holds what
// the stopped stage left, and the sweeps made so far are returned.
int32_t householderPath(int32_t n, double* a, int32_t lda, double* d, double* e, StopCheck* stop = nullptr);

}  // namespace zv
