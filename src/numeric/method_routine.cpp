/*
 * Plans and runs the numbered matrix methods. planMethod checks the operands and fixes the size of
 * the result, whether it shares storage with A or B, and the workspace length. runMethodKernel
 * then relies on that layout, choosing an algorithm from the method number and, for several
 * methods, from whether A is marked symmetric. Matrices are passed with their row count as leading
 * dimension, so columns must follow each other without gaps. Factorisations work in A itself, and
 * one StopCheck serves the whole run.
 */
#include "numeric/method_routine.h"

#include <algorithm>
#include <string>
#include <utility>

#include "format/formatter.h"
#include "numeric/cholesky.h"
#include "numeric/eigenvector.h"
#include "numeric/gauss_seidel.h"
#include "numeric/index_array.h"
#include "numeric/lu_factorisation.h"
#include "numeric/stop_check.h"
#include "numeric/symmetric_solver.h"
#include "numeric/tridiagonal.h"

namespace zv {

namespace {

using method_number::Choleski;
using method_number::Det;
using method_number::Eigen;
using method_number::Evec;
using method_number::GaussElim;
using method_number::GaussSeidel;
using method_number::GaussSym;
using method_number::Hess;
using method_number::Hous;
using method_number::Inv;
using method_number::Solve;

// GAUSEID's tolerance, relative to the 2-norm of the right-hand side.
constexpr double kGaussSeidelTolerance = 0.001;

// An interval test, so it depends on the order of the method numbers: whatever lies between Solve
// and Choleski is held to the solver rules for B in planMethod.
bool isSolver(int16_t method) { return method >= Solve && method <= Choleski; }

// Pivot rows, then n reals: the workspace of the LU methods.
int32_t luWorkspace(int32_t n) { return PivotIndex::realsFor(n) + n; }

int32_t elementCount(const MethodMatrix& m) { return static_cast<int32_t>(m.rows) * m.cols; }

void copyInto(const MethodMatrix& from, double* to) {
  // When the result shares the operand's storage the values are already in place.
  if (from.values != to) std::copy_n(from.values, elementCount(from), to);
}

// Condition estimate and LU factors of A: ok, singular when A counts as singular, or stopped.
MethodStatus factorNonSingular(const MethodArguments& args, PivotIndex pivots, double* z, StopCheck& stop) {
  const int32_t n = args.a.rows;
  const double rcond = factorWithCondition(args.a.values, n, n, pivots, z, &stop);
  // Asked before the estimate is judged, because a stopped factorisation returns 0, which is no
  // statement about A.
  if (stop.stopped()) return MethodStatus::stopped;
  return conditionTooSmall(rcond) ? MethodStatus::singular : MethodStatus::ok;
}

MethodStatus gaussElimPath(const MethodArguments& args, StopCheck& stop) {
  const int32_t n = args.a.rows;
  copyInto(args.b, args.result);
  // Pivots fill the front of the workspace and the estimator's vector follows. For n = 10 the
  // pivots take 20 / 8 + 1 = 3 reals, so the vector starts at offset 3 and the whole needs 13.
  const PivotIndex pivots(args.workspace, n);
  const MethodStatus factored = factorNonSingular(args, pivots, args.workspace + PivotIndex::realsFor(n), stop);
  if (factored != MethodStatus::ok) return factored;
  for (int32_t c = 0; c < args.b.cols; ++c) {
    if (stop.requested()) return MethodStatus::stopped;
    // Each column of B is solved in place in the result, all from the same factors.
    luSolve(args.a.values, n, n, pivots, args.result + c * n);
  }
  return MethodStatus::ok;
}

// Cholesky factorisation and substitution in the result: failed when A is not positive definite.
KernelStatus choleskyPath(const MethodArguments& args, StopCheck& stop) {
  const int32_t n = args.a.rows;
  copyInto(args.b, args.result);
  // The factor replaces A. On failure the result holds only the copy of B, not a solution.
  const KernelStatus factored = choleskyFactor(args.a.values, n, n, &stop);
  if (factored != KernelStatus::ok) return factored;
  choleskySubstitute(args.result, n, args.b.cols, args.a.values, n, n, &stop);
  return stop.stopped() ? KernelStatus::stopped : KernelStatus::ok;
}

MethodStatus symmetricEliminationPath(const MethodArguments& args, const MethodHooks& hooks, StopCheck& stop) {
  static const Format kRatioLine(kRatioTooSmallFormat);
  PivotRatioReport report;
  // Without a hook the report stays empty. The lambda may hold hooks by reference because the
  // solver that owns it ends with this call.
  if (hooks.ratioLine) {
    report = [&hooks](double ratio, int32_t pivotVariable, int32_t variable) {
      std::string line = formatLine(kRatioLine, {ratio, pivotVariable, variable});
      // The line is cut at the first percent sign, which is dropped too; a line without one is
      // passed on whole.
      const auto end = line.find('%');
      if (end != std::string::npos) line.resize(end);
      hooks.ratioLine(line);
    };
  }
  SymmetricSolver solver(std::move(report));
  const int32_t n = args.a.rows;
  const KernelStatus status =
      solver.symmetricSolveDriver(args.a.values, n, n, args.b.values, n, args.b.cols, args.result, n, &stop);
  if (status == KernelStatus::stopped) return MethodStatus::stopped;
  // Any failure other than a stop is reported as singular.
  return status == KernelStatus::ok ? MethodStatus::ok : MethodStatus::singular;
}

MethodStatus generalEigenvaluePath(const MethodArguments& args, const MethodHooks& hooks, StopCheck& stop) {
  const int32_t n = args.a.rows;
  // The return value counts the leading positions still without an eigenvalue: with n = 5 and open
  // = 3, positions 1 to 3 are cleared below and 4 and 5 keep theirs. A stop also returns a
  // positive count, so it is tested first.
  const int32_t open = hessenbergPath(n, args.a.values, n, args.result, args.workspace, hooks.qrIterationLimit, &stop);
  if (stop.stopped()) return MethodStatus::stopped;
  if (open == 0) return MethodStatus::ok;
  // The vector served as working storage until the iteration began; what is left at the open
  // positions is no eigenvalue.
  std::fill_n(args.result, open, 0.0);
  return MethodStatus::notConverged;
}

MethodStatus eigenvaluePath(const MethodArguments& args, const MethodHooks& hooks, StopCheck& stop) {
  // Only a matrix marked symmetric may take the Householder path; Hess bypasses this choice and
  // uses the general path for either kind.
  if (!args.a.symmetric) return generalEigenvaluePath(args, hooks, stop);
  householderPath(args.a.rows, args.a.values, args.a.rows, args.result, args.workspace, &stop);
  return stop.stopped() ? MethodStatus::stopped : MethodStatus::ok;
}

}  // namespace

MethodPlan planMethod(int16_t method, const MethodOperandShape& a, const MethodOperandShape& b) {
  MethodPlan plan;
  // A number outside the range returns the plan as constructed, with no status assigned here.
  if (method < Det || method > Evec) return plan;
  auto refuse = [&plan](MethodStatus status) {
    plan.status = status;
    return plan;
  };
  auto orderZero = [](const MethodOperandShape& m) { return m.rows <= 0 || m.cols <= 0; };

  if (isSolver(method)) {
    if (b.kind != OperandKind::matrix || a.kind != OperandKind::matrix) return refuse(MethodStatus::incompatible);
    if (orderZero(a) || orderZero(b)) return refuse(MethodStatus::incompatible);
    if (a.rows != b.rows) return refuse(MethodStatus::incompatible);
  } else if (method == Evec) {
    if (a.kind != OperandKind::matrix) return refuse(MethodStatus::incompatible);
    // Tested before the order of A, so a wrong B is reported as scalarExpected even when A is
    // empty.
    if (b.kind != OperandKind::scalarVariable) return refuse(MethodStatus::scalarExpected);
    if (orderZero(a)) return refuse(MethodStatus::incompatible);
  } else {
    if (a.kind != OperandKind::matrix || orderZero(a)) return refuse(MethodStatus::incompatible);
  }
  if (a.rows != a.cols) return refuse(MethodStatus::incompatible);
  // The iteration is handed one right-hand column and one solution vector, so a wider B is
  // refused.
  if (method == GaussSeidel && b.cols != 1) return refuse(MethodStatus::incompatible);

  const int16_t n = a.rows;
  plan.status = MethodStatus::ok;
  plan.resultRows = n;
  // One column of n values is the default shape; the cases below change it where needed.
  plan.resultCols = 1;
  switch (method) {
    case Det:
      plan.resultRows = 1;
      // Two columns hold the mantissa and the power of ten.
      plan.resultCols = 2;
      plan.workspaceReals = luWorkspace(n);
      break;
    case Inv:
      plan.resultCols = n;
      // The inverse is formed inside A, so sharing spares the final copy.
      plan.storage = ResultStorage::sharesA;
      plan.workspaceReals = luWorkspace(n);
      break;
    case GaussSeidel:
      plan.workspaceReals = n;
      break;
    case Solve:
    case GaussElim:
    case GaussSym:
    case Choleski:
      plan.resultCols = b.cols;
      // The symmetric solver receives B and the result as separate arrays and no workspace, so
      // this case leaves before sharing and workspace are set.
      if (method == GaussSym && a.symmetric) break;
      plan.storage = ResultStorage::sharesB;
      plan.workspaceReals = luWorkspace(n);
      break;
    case Eigen:
    case Hess:
    case Hous:
      plan.workspaceReals = a.symmetric ? n : 2 * n;
      break;
    case Evec:
      // n reals for the vector plus two 16-bit arrays of n entries, 4n bytes or n / 2 reals, with
      // 1 more for rounding: n = 7 needs 28 bytes, and 7 / 2 + 1 = 4 reals hold them.
      plan.workspaceReals = n + n / 2 + 1;
      break;
    default:
      break;
  }
  return plan;
}

MethodStatus runMethodKernel(const MethodArguments& args, const MethodHooks& hooks) {
  const int32_t n = args.a.rows;
  StopCheck stop(hooks.stopRequested);
  switch (args.method) {
    case Det:
    case Inv: {
      const PivotIndex pivots(args.workspace, n);
      double* z = args.workspace + PivotIndex::realsFor(n);
      const MethodStatus factored = factorNonSingular(args, pivots, z, stop);
      if (factored != MethodStatus::ok) return factored;
      if (args.method == Det) {
        // The tens digit of the job asks for the determinant alone. The estimator's vector is
        // finished with and can be passed as scratch.
        luDeterminantInverse(args.a.values, n, n, pivots, args.result, z, 10);
      } else {
        // Job 1 skips the determinant, so a null det is never written.
        luDeterminantInverse(args.a.values, n, n, pivots, nullptr, z, 1, &stop);
        if (stop.stopped()) return MethodStatus::stopped;
        copyInto(args.a, args.result);
      }
      return MethodStatus::ok;
    }
    case Solve:
    case Choleski: {
      if (!args.a.symmetric) return gaussElimPath(args, stop);
      const KernelStatus status = choleskyPath(args, stop);
      if (status == KernelStatus::stopped) return MethodStatus::stopped;
      if (status == KernelStatus::ok) return MethodStatus::ok;
      // The failed attempt worked in A's storage, so Solve asks the caller to restore the operands
      // and run elimination. Choleski, requested by name, ends as singular.
      return args.method == Solve ? MethodStatus::restoreAndRetryGaussElim : MethodStatus::singular;
    }
    case GaussElim:
      return gaussElimPath(args, stop);
    case GaussSym:
      return args.a.symmetric ? symmetricEliminationPath(args, hooks, stop) : gaussElimPath(args, stop);
    case GaussSeidel: {
      const GaussSeidelOutcome outcome =
          gaussSeidel(n, args.a.values, n, args.b.values, args.result, args.workspace, kGaussSeidelTolerance, &stop);
      if (outcome == GaussSeidelOutcome::stopped) return MethodStatus::stopped;
      // Reaching the sweep limit is reported as not converged, while the result keeps what the
      // iteration left there.
      return outcome == GaussSeidelOutcome::sweepLimit ? MethodStatus::notConverged : MethodStatus::ok;
    }
    case Eigen:
    case Hous:
      return eigenvaluePath(args, hooks, stop);
    case Hess:
      return generalEigenvaluePath(args, hooks, stop);
    case Evec: {
      const IndexArray<int16_t> ip(args.workspace + n, n);
      // The second array starts at the byte after the first, which need not be a boundary between
      // reals; IndexArray copies bytes, so no alignment is required.
      const IndexArray<int16_t> iq(ip.end(), n);
      const KernelStatus status =
          eigenvectorFor(args.a.values, n, n, args.eigenvalue, args.workspace, args.result, ip, iq, &stop);
      if (status == KernelStatus::stopped) return MethodStatus::stopped;
      return status == KernelStatus::ok ? MethodStatus::ok : MethodStatus::noEigenvector;
    }
    default:
      return MethodStatus::incompatible;
  }
}

}  // namespace zv
