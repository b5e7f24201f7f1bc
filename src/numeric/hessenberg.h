#pragma once

// Eigenvalues of a general real matrix: Householder reduction to upper Hessenberg form, scaling
// to unit largest magnitude, and the shifted double-step QR iteration of EISPACK's HQR
// (Martin, Peters, Wilkinson, "The QR algorithm for real Hessenberg matrices", Numer. Math. 14,
// 1970; EISPACK Guide, Lecture Notes in Computer Science 6, 1976) in its form with a
// machine-epsilon test and a limit of 30 iterations per eigenvalue. Only real parts are kept.

#include <cstdint>

#include "numeric/stop_check.h"

namespace zv {

// Iterations the QR iteration spends on one eigenvalue before it gives up.
inline constexpr int32_t kHessenbergIterationLimit = 30;

// A := an upper Hessenberg matrix similar to A, by reflectors on rows and columns k+1..n,
// k = 1..n-2; elements below the subdiagonal are set to exactly 0 at the end.
//   a  in/out  n x n, leading dimension lda.
//   v  scratch n reals (the reflector).   w  scratch n reals (a copy of the current column).
// stop is asked before each reflector; a stop leaves A part way reduced, rounding below its
// subdiagonal not yet set to 0.
void hessenbergReduce(double* a, int32_t lda, int32_t n, double* v, double* w, StopCheck* stop = nullptr);

// s := 1 / max abs(a(i,j)); A := s A. Returns s. The zero matrix is left as it is and s = 1,
// so that undoing the scaling gives its eigenvalues, all 0.
//   a  in/out  n x n, leading dimension lda.
double scaleToUnitMax(int32_t n, double* a, int32_t lda);

// Eigenvalues of an upper Hessenberg matrix (HQR, low = 1, high = n, no balancing).
//   h   in/out  n x n, leading dimension ldh; destroyed.
//   wr  out     n reals: eigenvalue real parts (a complex pair gives its real part twice),
//               each found eigenvalue in the position where the iteration isolated it.
//   iterationLimit  in  iterations allowed per eigenvalue (the exceptional shifts come at 10
//                       and 20 whatever the limit).
// Returns 0 when every eigenvalue was found. When one needs more than iterationLimit iterations
// the routine stops and returns en > 0: wr(1..en) keep what they held on entry. stop is asked
// before each iteration; a stop returns en in the same way.
int32_t hessenbergEigenvalues(int32_t n, double* h, int32_t ldh, double* wr,
                              int32_t iterationLimit = kHessenbergIterationLimit, StopCheck* stop = nullptr);

// The whole general path: hessenbergReduce (wr serving as the reflector), scaleToUnitMax,
// hessenbergEigenvalues, then every wr(i) multiplied by 1 / s to undo the scaling.
//   a   in/out  n x n, leading dimension lda; destroyed.
//   wr  out     n reals, the eigenvalues.     w  scratch n reals.
// Returns what hessenbergEigenvalues returned; positions 1..en then hold left-over values. stop
// goes to both stages; after a stop in the reduction n is returned.
int32_t hessenbergPath(int32_t n, double* a, int32_t lda, double* wr, double* w,
                       int32_t iterationLimit = kHessenbergIterationLimit, StopCheck* stop = nullptr);

}  // namespace zv
