#pragma once

// Symmetric Gaussian elimination with diagonal pivoting on the packed lower triangle, for a
// symmetric coefficient matrix and any number of right-hand columns. The largest algebraic
// diagonal element is taken as the pivot at each step, and every reduced diagonal element is
// compared with its original value: a ratio at or below 1.0E-4 is reported while the
// elimination runs, one at or below 1.0E-6 makes the solution fail. The method therefore
// succeeds for definite matrices whose reduced diagonals keep at least a millionth of their
// initial size.
//
// Storage inside A's own area (n >= 3), positions counted from 1: 1..nt the packed lower
// triangle, nt = n (n + 1) / 2, column by column; nt + 1 .. nt + n the initial diagonal in the
// initial variable order; for n >= 5 then the index table iw of 2n 32-bit entries (n reals):
// iw(1..n) the packed diagonal positions, iw(n+1..2n) the initial number of the variable now at
// each position; for n >= 7 then the multipliers of the current step (n reals). Where the area
// has no room for them (the table for n = 3 and 4, the multipliers for n < 7) they are members
// of the solver.

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>

#include "numeric/index_array.h"
#include "numeric/numeric_conventions.h"
#include "numeric/stop_check.h"

namespace zv {

// Receives one weak pivot while the elimination runs: the ratio of the reduced to the initial
// diagonal element of a variable, the initial number of the pivot variable of this step and
// that of the variable. The screen shows it as one line of kRatioTooSmallFormat on row 21
// after scrolling rows 13..21 up.
using PivotRatioReport = std::function<void(double ratio, int32_t pivotVariable, int32_t variable)>;

inline constexpr std::string_view kRatioTooSmallFormat = "('RATIO TOO SMALL..',1PE12.4,' INTERACTION OF',2I6,'%')";

// Position, counted from 1, of element (i, j), i >= j, in the lower triangle of an n x n matrix
// packed column by column: (j - 1) n - j (j - 1) / 2 + i.
int32_t packedPosition(int32_t i, int32_t j, int32_t n);

class SymmetricSolver {
 public:
  explicit SymmetricSolver(PivotRatioReport report = {}) : report_(std::move(report)) {}

  // X := the solution of A X = B for the m columns of B.
  //   a  in/out  n x n symmetric (only the lower triangle is read), leading dimension lda;
  //              its area is reused for the packed factors (n >= 3).
  //   b  in/out  n x m, leading dimension ldb; overwritten (n >= 3).
  //   x  out     n x m, leading dimension ldx; must not overlap a or b. Left unchanged on failure.
  // n = 1 and n = 2 are solved in closed form from a(1,1), a(2,1), a(2,2).
  // Returns failed for a zero a(1,1) (n = 1), a zero determinant (n = 2), or a failure of
  // symmetricFactor. stop is asked by symmetricFactor and before each column's substitution:
  // stopped, x then holding the columns solved so far.
  KernelStatus symmetricSolveDriver(double* a, int32_t lda, int32_t n, double* b, int32_t ldb, int32_t m, double* x,
                                    int32_t ldx, StopCheck* stop = nullptr);

  // Factors the packed triangle in place: multipliers below the diagonal, reduced pivots on it.
  //   packed       in/out  nt + n reals: the packed triangle, then room for the initial diagonal.
  //   iw           out     2n entries, the index table.
  //   multipliers  scratch n reals.
  // Returns failed when a pivot is exactly 0, or when a reduced diagonal element falls to
  // 1.0E-6 of its initial value or below (the element is then restored to its initial value and
  // the elimination goes on, so later weak pivots are still reported). stop is asked before each
  // step: stopped.
  KernelStatus symmetricFactor(double* packed, IndexArray<int32_t> iw, int32_t n, double* multipliers,
                               StopCheck* stop = nullptr) const;

  // Exchanges variable k with the variable among k..n of largest algebraic diagonal value (the
  // last of equal values), in the whole packed triangle including the multipliers of earlier
  // steps, and in iw(n+1..2n).
  static void symmetricInterchange(int32_t k, int32_t n, double* packed, IndexArray<int32_t> iw);

  // x := the solution for one right-hand column from the factors.
  //   b  in/out  n reals: the right-hand side; overwritten by the solution as well.
  //   x  out     n reals.
  static void symmetricSubstitute(const double* packed, int32_t n, IndexArray<int32_t> iw, double* b, double* x);

 private:
  PivotRatioReport report_;
  // The index table for n = 3 and 4, the multipliers for n < 7.
  std::array<int32_t, 8> smallIndexTable_{};
  std::array<double, 6> smallMultipliers_{};
};

}  // namespace zv
