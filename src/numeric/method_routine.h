#pragma once

// The eleven numerical methods of the command language behind one routine: the checks and the
// storage plan that prepare a call, and the run of one method on operands the caller has
// resolved into column-major arrays. Nothing here knows the operand stack, the directory or the
// screen: the caller resolves the operands, places the result and the workspace in the value
// pool, saves the operands to their files, and reports the status it gets back.
//
// A call goes:
//   1. planMethod(method, a, b): the shape checks in their order; an incompatible call is
//      refused here, before any value is touched or any storage is taken.
//   2. The caller creates the result (rows x cols; new storage, or A's or B's values as the plan
//      says) and a workspace of workspaceReals reals, and saves A and B to their files.
//   3. runMethodKernel(...) with the resolved pointers.
//   4. MethodStatus::restoreAndRetryGaussElim (SOLVE only): read A and B back from their files
//      into the same pool positions, then call runMethodKernel again with method GAUSELIM and
//      the same arguments. MethodStatus::stopped: read A and B back the same way and end the
//      run as an interrupted one.

#include <cstdint>
#include <functional>
#include <string_view>

#include "numeric/hessenberg.h"

namespace zv {

// Method numbers, in the order of the method table.
namespace method_number {
inline constexpr int16_t Det = 1;
inline constexpr int16_t Inv = 2;
inline constexpr int16_t Solve = 3;
inline constexpr int16_t GaussElim = 4;
inline constexpr int16_t GaussSym = 5;
inline constexpr int16_t GaussSeidel = 6;
inline constexpr int16_t Choleski = 7;
inline constexpr int16_t Eigen = 8;
inline constexpr int16_t Hess = 9;
inline constexpr int16_t Hous = 10;
inline constexpr int16_t Evec = 11;
inline constexpr int16_t Count = 11;
}  // namespace method_number

// What a method call ends with. Every value but ok and restoreAndRetryGaussElim is the number of
// the execution message the caller reports (static_cast<int16_t> gives it).
enum class MethodStatus : int16_t {
  ok = 0,
  // A and B of other row counts, A not square, an operand of order 0, an operand that is not a
  // matrix where one is needed, GAUSEID with more than one right-hand column, a method number
  // outside 1..11.
  incompatible = 2,
  // EVEC's eigenvalue is not a scalar variable.
  scalarExpected = 6,
  // EVEC: A - lambda I has rank below n - 1, so no single eigenvector exists.
  noEigenvector = 7,
  // The reciprocal condition estimate is below 1.0E-12 (DET, INV, GAUSELIM and the paths that
  // fall back to it), GAUSYM's elimination failed, or CHOLESKI's matrix is not positive definite.
  singular = 8,
  // HESS (and EIGEN or HOUS on a matrix that is not symmetric) reached the iteration limit with
  // eigenvalues still open: those positions of the result are 0, the others hold their values.
  // GAUSEID reached its sweep limit: the result holds the last iterate.
  notConverged = 15,
  // SOLVE of a symmetric A that is not positive definite: the Cholesky factorisation failed
  // part way and has overwritten A and B. Not reported: the caller restores both operands from
  // their files and runs GAUSELIM on them, which decides between a solution and error 8.
  restoreAndRetryGaussElim = -1,
  // MethodHooks::stopRequested answered true: the kernel ended part way, leaving A, B and the
  // result with partial values. Not reported as a message: the caller restores the operands
  // from their files and gives the computation up.
  stopped = -2,
};

// The kind of an operand as the operand stack resolved it.
enum class OperandKind : int16_t { none = 0, constant = 1, scalarVariable = 2, matrix = 3 };

// What planMethod needs to know of an operand. rows, cols and symmetric matter for matrices only;
// symmetric is the directory record's form being the symmetric form (the methods never test
// symmetry themselves).
struct MethodOperandShape {
  OperandKind kind = OperandKind::none;
  int16_t rows = 0;
  int16_t cols = 0;
  bool symmetric = false;
};

// Where the result's values live.
enum class ResultStorage : int16_t {
  newValues,  // storage of its own, rows x cols reals
  sharesA,    // A's values (INV: the inverse replaces A)
  sharesB,    // B's values (the right-hand sides are solved in place)
};

struct MethodPlan {
  MethodStatus status = MethodStatus::incompatible;  // ok, incompatible or scalarExpected
  int16_t resultRows = 0;
  int16_t resultCols = 0;
  ResultStorage storage = ResultStorage::newValues;
  int32_t workspaceReals = 0;  // 0: no workspace is needed
};

// Checks a call and says what storage it needs; nothing is computed.
//   method  1..11 (method_number).
//   a       the matrix operand A (for EVEC: the matrix, its second operand).
//   b       SOLVE, GAUSELIM, GAUSYM, GAUSEID, CHOLESKI: the right-hand sides B; EVEC: the
//           eigenvalue (its first operand); ignored by the one-operand methods.
// Checks, in this order (the first that fails gives the status):
//   two-operand solvers: B not a matrix, A not a matrix (2); an order of 0 (2); rows of A and B
//     differ (2); A not square (2); GAUSEID with B of more than one column (2);
//   EVEC: A not a matrix (2); the eigenvalue not a scalar variable (6); order 0 (2); A not
//     square (2);
//   DET, INV, EIGEN, HESS, HOUS: A not a matrix (2); order 0 (2); A not square (2).
// With status ok: result shape, storage and workspace as the method table gives them
// (n = rows of A):
//   DET 1 x 2 new, n/4 + 1 + n;  INV n x n sharing A, n/4 + 1 + n;
//   SOLVE, GAUSELIM, CHOLESKI, and GAUSYM on A not symmetric: n x cols(B) sharing B, n/4 + 1 + n;
//   GAUSYM on symmetric A: n x cols(B) new, none;  GAUSEID: n x 1 new, n;
//   EIGEN, HESS, HOUS: n x 1 new, n (2n when A is not symmetric);  EVEC: n x 1 new, n + n/2 + 1.
MethodPlan planMethod(int16_t method, const MethodOperandShape& a, const MethodOperandShape& b);

// A resolved matrix operand: column-major values with leading dimension rows.
struct MethodMatrix {
  double* values = nullptr;
  int16_t rows = 0;
  int16_t cols = 0;
  bool symmetric = false;  // as in MethodOperandShape
};

// The arguments of one run, all resolved by the caller after planMethod accepted the call.
struct MethodArguments {
  int16_t method = 0;  // 1..11
  // The n x n matrix A. Every method destroys these values (they are saved to A's file first).
  MethodMatrix a;
  // The right-hand sides of the five solvers, n x m. GAUSYM destroys them too.
  MethodMatrix b;
  // EVEC's eigenvalue, already converted to a real from the scalar variable's type.
  double eigenvalue = 0.0;
  // resultRows x resultCols reals from planMethod's plan. When the plan shares A or B this is
  // normally that operand's own values; another area is allowed, and receives a copy of the
  // operand first (SOLVE(A, A): the caller must give the result a copy of B of its own, since
  // A and B may not be the same values).
  double* result = nullptr;
  // workspaceReals reals from the plan (may be null when that is 0); its contents on entry do
  // not matter.
  double* workspace = nullptr;
};

struct MethodHooks {
  // GAUSYM on a symmetric A: one call per weak pivot with the line the output window shows
  // ("RATIO TOO SMALL.." with the ratio and the two variable numbers, as shown: without the
  // closing "%"). May be empty.
  std::function<void(std::string_view)> ratioLine;
  // Iterations the general eigenvalue iteration allows per eigenvalue; only tests change it.
  int32_t qrIterationLimit = kHessenbergIterationLimit;
  // Asked by the long kernels at most once per column, elimination step, sweep or iteration
  // (see StopCheck); true ends the call with MethodStatus::stopped. May be empty: never stops.
  std::function<bool()> stopRequested;
};

// Runs method arguments.method on the resolved operands; never allocates.
// Results by method (n = rows of A, m = columns of B):
//   DET       result (d1, d2), determinant = d1 x 10^d2; singular (8) when the reciprocal
//             condition is below 1.0E-12.
//   INV       result := inverse(A); singular as DET.
//   SOLVE     symmetric A: Cholesky solution, or restoreAndRetryGaussElim when A is not
//             positive definite; otherwise as GAUSELIM.
//   GAUSELIM  LU with partial pivoting, each column of the result (holding B) solved in turn;
//             singular as DET.
//   GAUSYM    symmetric A: symmetric elimination with diagonal pivoting into the new result,
//             singular (8) when it fails (the result is then unchanged); otherwise as GAUSELIM.
//   GAUSEID   Gauss-Seidel with tolerance 0.001: ok (the zero vector when A is dominant neither
//             by rows nor by columns), or notConverged at the sweep limit.
//   CHOLESKI  symmetric A: Cholesky solution, singular (8) when A is not positive definite;
//             otherwise as GAUSELIM.
//   EIGEN, HOUS  symmetric A: Householder tridiagonalisation and the root-free sweeps (ok);
//             otherwise as HESS.
//   HESS      Hessenberg reduction and the shifted QR iteration; notConverged when it stops at
//             the iteration limit, positions 1..en of the result then set to 0.
//   EVEC      eigenvector for the eigenvalue; noEigenvector (7) when there is none.
// After a status other than ok the result may hold partial values.
MethodStatus runMethodKernel(const MethodArguments& arguments, const MethodHooks& hooks = {});

}  // namespace zv
