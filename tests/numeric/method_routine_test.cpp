// The method routine: the checks and storage plan of each call, and each method run through it
// on storage laid out as the value pool lays it out, against the kernels' own results and
// against LAPACK.

#include "numeric/method_routine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "lapack_reference.h"
#include "numeric/hessenberg.h"
#include "numeric/index_array.h"
#include "numeric/lu_factorisation.h"
#include "numeric/tridiagonal.h"
#include "test_matrices.h"

namespace zv {
namespace {

namespace m = method_number;
using testing::kEps;
using testing::Kind;
using testing::norm1;
using testing::Rng;

constexpr OperandKind kMatrix = OperandKind::matrix;

MethodOperandShape matrix(int16_t rows, int16_t cols, bool symmetric = false) {
  return {kMatrix, rows, cols, symmetric};
}

// One call as the executive would make it.
struct Call {
  // Tests fill this by position, as in {method, a, symmetric, b, bCols, eigenvalue}, so the order
  // of the fields must not change.
  int16_t method = 0;
  std::vector<double> a;  // n x n
  bool symmetric = false;
  std::vector<double> b;  // n x bCols, or empty for the one-operand methods and EVEC
  int16_t bCols = 0;
  double eigenvalue = 0.0;
};

Call oneOperand(int16_t method, std::vector<double> a, bool symmetric = false) {
  return {method, std::move(a), symmetric, {}, 0, 0.0};
}

// What one run leaves behind, copied out of the pool so that it outlives it; lines holds the text
// sent to the ratioLine hook.
struct Outcome {
  MethodStatus status = MethodStatus::ok;
  std::vector<double> result;
  std::vector<std::string> lines;
};

// Takes a to be square and rounds the root to the nearest integer, so 169 values give 13 even if
// the root came out slightly low.
int16_t orderOf(const std::vector<double>& a) {
  return static_cast<int16_t>(std::lround(std::sqrt(static_cast<double>(a.size()))));
}

// Lays A, B, a result of its own and the workspace out one after the other in one array, as the
// pool holds them, with the workspace filled with NaN and a guard band after it; runs the
// method and checks that nothing beyond the planned storage was written.
class PoolRun {
 public:
  // The plan is made first because its result shape and workspace size fix the length of the pool.
  // For SOLVE of order 6 with 3 columns that is 36 + 18 + 0 + 8 reals and 8 of guard, 70 in all.
  explicit PoolRun(const Call& call) : call_(call) {
    const int16_t n = orderOf(call.a);
    // EVEC takes its eigenvalue as the second operand, so that operand is described as a scalar.
    // One-operand methods get an n x 0 matrix here, and runCall still expects their plan to be ok.
    const MethodOperandShape b =
        call.method == m::Evec ? MethodOperandShape{OperandKind::scalarVariable, 1, 1, false} : matrix(n, call.bCols);
    plan_ = planMethod(call.method, matrix(n, n, call.symmetric), b);
    const size_t aSize = call.a.size(), bSize = call.b.size();
    // Only a newValues result gets storage of its own; a shared one overwrites A or B and adds
    // nothing to the length.
    const size_t ownResult =
        plan_.storage == ResultStorage::newValues ? static_cast<size_t>(plan_.resultRows) * plan_.resultCols : 0;
    // With NaN in the workspace and in a new result, a kernel that reads before it writes shows it
    // in the values compared later.
    pool_.assign(aSize + bSize + ownResult + static_cast<size_t>(plan_.workspaceReals) + kGuard, kNaN);
    aAt_ = 0;
    bAt_ = aSize;
    resultAt_ = plan_.storage == ResultStorage::sharesA   ? aAt_
                : plan_.storage == ResultStorage::sharesB ? bAt_
                                                          : aSize + bSize;
    workspaceAt_ = aSize + bSize + ownResult;
    restore();
    std::fill(pool_.end() - kGuard, pool_.end(), kGuardValue);
  }

  const MethodPlan& plan() const { return plan_; }

  // Puts A's and B's values back, as reading them from their files does.
  void restore() {
    // Only the operands come back; the workspace and a separate result keep what the last run
    // left, so a second run must not count on fresh storage.
    std::copy(call_.a.begin(), call_.a.end(), pool_.begin() + static_cast<long>(aAt_));
    std::copy(call_.b.begin(), call_.b.end(), pool_.begin() + static_cast<long>(bAt_));
  }

  // The method may differ from the one planned, as in the retry after SOLVE. Offsets and sizes
  // stay those of the first plan, so the other method has to fit the same storage.
  Outcome run(int16_t method, MethodHooks hooks = {}) {
    Outcome outcome;
    // The view does not own its text, so each line is copied into a string. A ratioLine set by the
    // caller is replaced.
    hooks.ratioLine = [&outcome](std::string_view line) { outcome.lines.emplace_back(line); };
    const int16_t n = orderOf(call_.a);
    MethodArguments args;
    args.method = method;
    args.a = {pool_.data() + aAt_, n, n, call_.symmetric};
    args.b = {pool_.data() + bAt_, n, call_.bCols, false};
    args.eigenvalue = call_.eigenvalue;
    args.result = pool_.data() + resultAt_;
    // Null when the plan asks for no workspace, as for GAUSYM on a symmetric matrix, so a kernel
    // cannot quietly reach into the guard through this pointer.
    args.workspace = plan_.workspaceReals > 0 ? pool_.data() + workspaceAt_ : nullptr;
    outcome.status = runMethodKernel(args, hooks);
    outcome.result.assign(args.result, args.result + static_cast<long>(plan_.resultRows) * plan_.resultCols);
    for (auto it = pool_.end() - kGuard; it != pool_.end(); ++it)
      EXPECT_EQ(*it, kGuardValue) << "written past the workspace by method " << method;
    return outcome;
  }
  Outcome run() { return run(call_.method); }

 private:
  static constexpr size_t kGuard = 8;
  static constexpr double kGuardValue = 12345.678;
  static constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

  Call call_;
  MethodPlan plan_;
  std::vector<double> pool_;
  size_t aAt_ = 0, bAt_ = 0, resultAt_ = 0, workspaceAt_ = 0;
};

// Each call gets a fresh pool, so runs cannot affect one another. EXPECT is used because ASSERT
// needs a function returning void.
Outcome runCall(const Call& call, MethodHooks hooks = {}) {
  PoolRun pool(call);
  EXPECT_EQ(pool.plan().status, MethodStatus::ok);
  return pool.run(call.method, std::move(hooks));
}

std::vector<double> randomValues(size_t count, Rng& rng) {
  std::vector<double> v(count);
  for (auto& x : v) x = rng.uniform();
  return v;
}

// Sum of absolute differences over the sum of absolute reference values: (1, 2) against (1, 3)
// gives 1 / 4. An all-zero reference would divide by zero, so the plain difference is returned
// instead. reference must be at least as long as x.
double relativeDistance(const std::vector<double>& x, const std::vector<double>& reference) {
  double diff = 0.0, size = 0.0;
  for (size_t i = 0; i < x.size(); ++i) {
    diff += std::abs(x[i] - reference[i]);
    size += std::abs(reference[i]);
  }
  return size == 0.0 ? diff : diff / size;
}

// By n/4 + 1 these orders need 1, 1, 2 and 4 reals for the pivot rows. Orders 1 and 2 are also
// those where a Hessenberg reduction has no column to reduce.
constexpr int16_t kOrders[] = {1, 2, 6, 13};

TEST(MethodPlan, RefusedCallsInTheirOrder) {
  const MethodOperandShape none{};
  const MethodOperandShape constant{OperandKind::constant, 0, 0, false};
  const MethodOperandShape variable{OperandKind::scalarVariable, 0, 0, false};
  struct Row {
    const char* what;
    int16_t method;
    MethodOperandShape a, b;
    MethodStatus expected;
  };
  const Row rows[] = {
      {"DET of 3 x 4", m::Det, matrix(3, 4), none, MethodStatus::incompatible},
      {"INV of 3 x 4", m::Inv, matrix(3, 4), none, MethodStatus::incompatible},
      {"EIGEN of 3 x 4", m::Eigen, matrix(3, 4), none, MethodStatus::incompatible},
      {"HESS of 3 x 4", m::Hess, matrix(3, 4), none, MethodStatus::incompatible},
      {"HOUS of 3 x 4", m::Hous, matrix(3, 4), none, MethodStatus::incompatible},
      {"SOLVE with A 3 x 4", m::Solve, matrix(3, 4), matrix(3, 1), MethodStatus::incompatible},
      {"CHOLESKI with A 3 x 4", m::Choleski, matrix(3, 4), matrix(3, 1), MethodStatus::incompatible},
      {"EVEC of 3 x 4", m::Evec, matrix(3, 4), variable, MethodStatus::incompatible},
      {"SOLVE, B of 5 rows, A of 4", m::Solve, matrix(4, 4), matrix(5, 1), MethodStatus::incompatible},
      {"GAUSYM, B of 3 rows, A of 4", m::GaussSym, matrix(4, 4, true), matrix(3, 2), MethodStatus::incompatible},
      {"GAUSEID with two columns", m::GaussSeidel, matrix(4, 4), matrix(4, 2), MethodStatus::incompatible},
      {"DET of order 0", m::Det, matrix(0, 0), none, MethodStatus::incompatible},
      {"GAUSELIM with B of order 0", m::GaussElim, matrix(2, 2), matrix(0, 0), MethodStatus::incompatible},
      {"EVEC of order 0", m::Evec, matrix(0, 0), variable, MethodStatus::incompatible},
      {"DET(2)", m::Det, constant, none, MethodStatus::incompatible},
      {"INV(S)", m::Inv, variable, none, MethodStatus::incompatible},
      {"SOLVE(A, 3)", m::Solve, matrix(2, 2), constant, MethodStatus::incompatible},
      {"SOLVE(S, B)", m::Solve, variable, matrix(2, 1), MethodStatus::incompatible},
      {"EVEC(2.5, A)", m::Evec, matrix(2, 2), constant, MethodStatus::scalarExpected},
      {"EVEC(M, A)", m::Evec, matrix(2, 2), matrix(1, 1), MethodStatus::scalarExpected},
      // The eigenvalue is checked before the matrix's shape, the matrix's kind before both.
      {"EVEC(2.5, non-square)", m::Evec, matrix(2, 3), constant, MethodStatus::scalarExpected},
      {"EVEC(2.5, 3)", m::Evec, constant, constant, MethodStatus::incompatible},
      {"method 0", 0, matrix(2, 2), none, MethodStatus::incompatible},
      {"method 12", 12, matrix(2, 2), none, MethodStatus::incompatible},
  };
  for (const Row& row : rows) EXPECT_EQ(planMethod(row.method, row.a, row.b).status, row.expected) << row.what;
}

TEST(MethodPlan, ResultShapeStorageAndWorkspace) {
  using S = ResultStorage;
  struct Row {
    int16_t method;
    bool symmetric;
    int16_t rows, cols;
    ResultStorage storage;
    // The 8 is 2 reals of pivot rows plus a vector of 6. The general eigenvalue path takes two
    // vectors, 12, and EVEC takes one vector and two 16-bit index arrays, 6 + 2 + 2 = 10.
    int32_t workspace;
  };
  // n = 6, B of 3 columns (1 for GAUSEID); n/4 + 1 = 2.
  const Row rows[] = {
      {m::Det, false, 1, 2, S::newValues, 8},    {m::Inv, true, 6, 6, S::sharesA, 8},
      {m::Solve, true, 6, 3, S::sharesB, 8},     {m::Solve, false, 6, 3, S::sharesB, 8},
      {m::GaussElim, true, 6, 3, S::sharesB, 8}, {m::GaussSym, true, 6, 3, S::newValues, 0},
      {m::GaussSym, false, 6, 3, S::sharesB, 8}, {m::GaussSeidel, true, 6, 1, S::newValues, 6},
      {m::Choleski, true, 6, 3, S::sharesB, 8},  {m::Eigen, true, 6, 1, S::newValues, 6},
      {m::Eigen, false, 6, 1, S::newValues, 12}, {m::Hess, false, 6, 1, S::newValues, 12},
      {m::Hous, true, 6, 1, S::newValues, 6},    {m::Evec, false, 6, 1, S::newValues, 10},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("method " + std::to_string(row.method) + (row.symmetric ? " symmetric" : ""));
    // GAUSEID refuses a second operand of more than one column and EVEC wants a scalar, so each
    // gets its own shape; one-operand methods get a 6 x 3 matrix that must not affect their plan.
    const MethodOperandShape b = row.method == m::Evec ? MethodOperandShape{OperandKind::scalarVariable, 0, 0, false}
                                 : row.method == m::GaussSeidel ? matrix(6, 1)
                                                                : matrix(6, 3);
    const MethodPlan plan = planMethod(row.method, matrix(6, 6, row.symmetric), b);
    EXPECT_EQ(plan.status, MethodStatus::ok);
    EXPECT_EQ(plan.resultRows, row.rows);
    EXPECT_EQ(plan.resultCols, row.cols);
    EXPECT_EQ(plan.storage, row.storage);
    EXPECT_EQ(plan.workspaceReals, row.workspace);
  }
}

// The five solvers on random (general) and positive definite (symmetric) matrices: every path
// gives a small scaled residual and agrees with LAPACK's LU solution within the condition.
TEST(MethodRoutine, SolversAgreeWithLapack) {
  uint64_t seed = 11;
  for (int16_t n : kOrders) {
    for (Kind kind : {Kind::random, Kind::positiveDefinite}) {
      Rng rng(seed++);
      const auto a = testing::makeMatrix(kind, n, rng);
      const int16_t cols = 3;
      const auto b = randomValues(static_cast<size_t>(n) * cols, rng);
      auto reference = testing::lapackLu(a, n);
      std::vector<double> x = b;
      {
        // LAPACK takes its integers by pointer to int, so the 16-bit values are copied. x starts
        // as b and is overwritten with the solution. The trailing 1 is the length of the character
        // argument.
        int info = 0, nn = n, m3 = cols;
        dgetrs_("N", &nn, &m3, reference.a.data(), &nn, reference.ipiv.data(), x.data(), &nn, &info, 1);
      }
      const bool symmetric = kind == Kind::positiveDefinite;
      // GAUSEID cannot be held to these bounds, since it stops at a much looser tolerance.
      for (int16_t method : {m::Solve, m::GaussElim, m::GaussSym, m::Choleski}) {
        SCOPED_TRACE(testing::kindName(kind) + " n=" + std::to_string(n) + " method " + std::to_string(method));
        const Outcome out = runCall({method, a, symmetric, b, cols});
        ASSERT_EQ(out.status, MethodStatus::ok);
        // The residual stays small whatever the condition, but the distance between two solutions
        // may grow as 1 / rcond. With n = 6 and rcond = 0.01 the second bound is 12000 kEps.
        EXPECT_LE(testing::scaledResidual(n, cols, a, out.result, b), 10.0);
        EXPECT_LE(relativeDistance(out.result, x), 20.0 * n * kEps / reference.rcond);
      }
    }
  }
}

TEST(MethodRoutine, GaussSeidelMeetsItsTolerance) {
  Rng rng(5);
  for (int16_t n : kOrders) {
    // Diagonal dominance is what makes the sweeps sure to converge; on a random matrix they could
    // diverge.
    const auto a = testing::makeMatrix(Kind::diagonallyDominant, n, rng);
    const auto b = randomValues(n, rng);
    const Outcome out = runCall({m::GaussSeidel, a, false, b, 1});
    ASSERT_EQ(out.status, MethodStatus::ok);
    const auto ax = testing::multiply(n, n, 1, a.data(), out.result.data());
    double residual = 0.0, bNorm2 = 0.0;
    for (int i = 0; i < n; ++i) {
      residual += std::abs(ax[i] - b[i]);
      bNorm2 += b[i] * b[i];
    }
    // The sum of absolute residuals is held against the Euclidean norm of b: for b = (3, 4) it may
    // reach 0.005.
    EXPECT_LE(residual, 0.001 * std::sqrt(bNorm2)) << "n=" << n;
  }
}

TEST(MethodRoutine, DeterminantAndInverseAgreeWithLapack) {
  Rng rng(7);
  for (int16_t n : kOrders) {
    SCOPED_TRACE("n=" + std::to_string(n));
    const auto a = testing::makeMatrix(Kind::random, n, rng);
    auto reference = testing::lapackLu(a, n);
    double det = 1.0;
    // A pivot entry that is not its own row, counted from 1, is one interchange and flips the
    // sign. The product must be taken before dgetri overwrites the factors below.
    for (int i = 0; i < n; ++i) det *= (reference.ipiv[i] != i + 1 ? -1.0 : 1.0) * reference.a[i * n + i];
    const double bound = 20.0 * n * kEps / reference.rcond;

    const Outcome d = runCall(oneOperand(m::Det, a));
    ASSERT_EQ(d.status, MethodStatus::ok);
    EXPECT_TRUE(d.result[0] == 0.0 || (std::abs(d.result[0]) >= 1.0 && std::abs(d.result[0]) < 10.0));
    EXPECT_NEAR(d.result[0] * std::pow(10.0, d.result[1]), det, bound * std::abs(det));

    const Outcome inv = runCall(oneOperand(m::Inv, a));
    ASSERT_EQ(inv.status, MethodStatus::ok);
    int info = 0, nn = n, lwork = 64 * n;
    std::vector<double> work(lwork);
    dgetri_(&nn, reference.a.data(), &nn, reference.ipiv.data(), work.data(), &lwork, &info);
    EXPECT_LE(relativeDistance(inv.result, reference.a), bound);
  }
}

// Eigenvalues through every path: the same values as the kernels called directly, and LAPACK's
// within the bounds of the paths (the sweeps stop at a millionth of the trace; the shifted QR
// iteration is backward stable).
TEST(MethodRoutine, EigenvaluesAgreeWithTheKernelsAndLapack) {
  Rng rng(9);
  for (int16_t n : kOrders) {
    const auto a = testing::makeMatrix(Kind::positiveDefinite, n, rng);
    const auto reference = testing::lapackSymmetricEigenvalues(a, n);
    double magnitudes = 0.0;
    for (double v : reference) magnitudes += std::abs(v);
    const double anorm = norm1(n, n, a.data(), n);

    std::vector<double> work = a, sweeps(n), general(n), e(n), w(n);
    householderPath(n, work.data(), n, sweeps.data(), e.data());
    // The paths overwrite the matrix they are given, so the second one needs a fresh copy.
    work = a;
    ASSERT_EQ(hessenbergPath(n, work.data(), n, general.data(), w.data()), 0);

    struct Path {
      int16_t method;
      bool symmetric;
      const std::vector<double>& kernel;
      double bound;
    };
    // Stopping the sweeps at a millionth of the trace leaves an error of the order of a square
    // root: magnitudes of 50 give 0.01 for the first term. The second term allows for rounding.
    const double sweepBound = std::sqrt(2.0E-6 * magnitudes) + 1.0E4 * n * kEps * anorm;
    const double qrBound = 100.0 * n * kEps * anorm;
    // The symmetric flag picks the sweeps for EIGEN and HOUS, while HESS takes the general path
    // either way.
    const Path paths[] = {{m::Eigen, true, sweeps, sweepBound}, {m::Hous, true, sweeps, sweepBound},
                          {m::Eigen, false, general, qrBound},  {m::Hous, false, general, qrBound},
                          {m::Hess, true, general, qrBound},    {m::Hess, false, general, qrBound}};
    for (const Path& path : paths) {
      SCOPED_TRACE("n=" + std::to_string(n) + " method " + std::to_string(path.method) +
                   (path.symmetric ? " symmetric" : ""));
      Outcome out = runCall(oneOperand(path.method, a, path.symmetric));
      ASSERT_EQ(out.status, MethodStatus::ok);
      // This is exact equality, order included, so it must come before the sort that lines the
      // values up with LAPACK's ascending ones.
      EXPECT_EQ(out.result, path.kernel);
      std::sort(out.result.begin(), out.result.end());
      for (int i = 0; i < n; ++i) EXPECT_NEAR(out.result[i], reference[i], path.bound);
    }
  }
}

TEST(MethodRoutine, EigenvectorForLapacksEigenvalue) {
  Rng rng(13);
  for (int16_t n : kOrders) {
    const auto a = testing::makeMatrix(Kind::symmetric, n, rng);
    const auto values = testing::lapackSymmetricEigenvalues(a, n);
    const double lambda = values[static_cast<size_t>(n / 2)];
    const Outcome out = runCall({m::Evec, a, true, {}, 0, lambda});
    ASSERT_EQ(out.status, MethodStatus::ok) << "n=" << n;
    auto r = testing::multiply(n, n, 1, a.data(), out.result.data());
    for (int i = 0; i < n; ++i) r[i] -= lambda * out.result[i];
    const double xNorm = norm1(n, 1, out.result.data(), n);
    // Dividing by both norms makes the test independent of how the vector is scaled. A zero vector
    // gives 0 / 0, and the NaN fails the comparison.
    EXPECT_LE(norm1(n, 1, r.data(), n) / (norm1(n, n, a.data(), n) * xNorm), 100.0 * n * kEps) << "n=" << n;
  }
  // The identity less its eigenvalue 1 is the zero matrix, so there is no pivot to find and no
  // single direction to return.
  EXPECT_EQ(runCall({m::Evec, {1, 0, 0, 1}, true, {}, 0, 1.0}).status, MethodStatus::noEigenvector);
}

TEST(MethodRoutine, SingularOperandIsReportedNotComputed) {
  const std::vector<double> singular = {1, 3, 2, 6};  // rows (1, 2), (3, 6)
  for (int16_t method : {m::Det, m::Inv, m::Solve, m::GaussElim, m::GaussSym, m::Choleski}) {
    const bool twoOperands = method != m::Det && method != m::Inv;
    const Outcome out =
        runCall({method, singular, false, twoOperands ? std::vector<double>{1, 1} : std::vector<double>{},
                 static_cast<int16_t>(twoOperands ? 1 : 0)});
    EXPECT_EQ(out.status, MethodStatus::singular) << "method " << method;
  }
  EXPECT_EQ(runCall(oneOperand(m::Det, {0.0})).status, MethodStatus::singular);
}

// Rows (1, 2), (2, 1): symmetric, not positive definite, not singular.
TEST(MethodRoutine, SolveOfAnIndefiniteMatrixRetriesAsGaussElimOnRestoredOperands) {
  // The positive definite route breaks down at the second pivot, 1 - 2 * 2 = -3, when elimination
  // has already begun to overwrite its operand; hence the restore before the retry.
  const Call call{m::Solve, {1, 2, 2, 1}, true, {1, 1}, 1};
  PoolRun pool(call);
  EXPECT_EQ(pool.run().status, MethodStatus::restoreAndRetryGaussElim);
  pool.restore();
  // SOLVE and GAUSELIM plan the same storage, so the retry can use the pool laid out for SOLVE.
  // The expected answer checks as 1/3 + 2/3 = 1.
  const Outcome retry = pool.run(m::GaussElim);
  ASSERT_EQ(retry.status, MethodStatus::ok);
  EXPECT_NEAR(retry.result[0], 1.0 / 3.0, 1e-15);
  EXPECT_NEAR(retry.result[1], 1.0 / 3.0, 1e-15);

  // CHOLESKI has no such fallback: the same matrix simply ends as singular.
  EXPECT_EQ(runCall({m::Choleski, {1, 2, 2, 1}, true, {1, 1}, 1}).status, MethodStatus::singular);
}

// A 3 x 3 block that needs QR iterations above an isolated eigenvalue 5: with no iteration
// allowed the 5 is found and positions 1..3 are zeroed, on both routes to the general path.
TEST(MethodRoutine, EigenvaluesLeftOpenAtTheIterationLimitAreZeroed) {
  const std::vector<double> a = {4, 1, 2, 0, 1, 3, 1, 0, 2, 1, 5, 0, 0, 0, 0, 5};
  MethodHooks noIterations;
  // An eigenvalue that already stands alone costs no iteration, so a limit of 0 still lets the 5
  // through.
  noIterations.qrIterationLimit = 0;
  for (int16_t method : {m::Hess, m::Eigen}) {
    const Outcome out = runCall(oneOperand(method, a), noIterations);
    EXPECT_EQ(out.status, MethodStatus::notConverged);
    ASSERT_EQ(out.result.size(), 4u);
    EXPECT_EQ(out.result[0], 0.0);
    EXPECT_EQ(out.result[1], 0.0);
    EXPECT_EQ(out.result[2], 0.0);
    EXPECT_NEAR(out.result[3], 5.0, 1e-14);
  }
  // With the default limit the same matrix converges, so the failure above comes from the hook
  // alone.
  EXPECT_EQ(runCall(oneOperand(m::Hess, a)).status, MethodStatus::ok);
}

TEST(MethodRoutine, GaussSeidelAtTheSweepLimitKeepsTheLastIterate) {
  // Each sweep shrinks the error only by the factor c * c, about 1 - 2E-12, so the sweep limit is
  // reached long before the tolerance.
  const double c = -(1.0 - 1.0e-12);
  const Outcome out = runCall({m::GaussSeidel, {1, c, c, 1}, true, {1, 0}, 1});
  EXPECT_EQ(out.status, MethodStatus::notConverged);
  for (double v : out.result) EXPECT_TRUE(std::isfinite(v) && v != 0.0);
}

TEST(MethodRoutine, WeakPivotsOfGaussSymGoToTheLineSink) {
  // Row 2 has the largest diagonal and goes first, which leaves row 1 with 1 - 4 / 4.000001, about
  // 2.5E-07 of its diagonal 1. That is below 1E-6, so the pivot is reported and the matrix also
  // counts as singular.
  const Call call{m::GaussSym, {1, 2, 0, 2, 4.000001, 0, 0, 0, 1}, true, {1, 2, 3}, 1};
  const Outcome out = runCall(call);
  EXPECT_EQ(out.status, MethodStatus::singular);
  ASSERT_EQ(out.lines.size(), 1u);
  EXPECT_EQ(out.lines[0].rfind("RATIO TOO SMALL..", 0), 0u) << out.lines[0];
  EXPECT_NE(out.lines[0].find("E-07 INTERACTION OF     2     1"), std::string::npos) << out.lines[0];
  // A percent sign left in the line would mean that a format string reached the sink unfilled.
  EXPECT_EQ(out.lines[0].find('%'), std::string::npos);
}

// A stop asked for at any poll ends each long method there with the stop status: the poll, which
// goes on answering true, is not asked again. A poll that never stops changes nothing, and is
// asked a few times per column at most where there are no sweeps or iterations.
TEST(MethodRoutine, StopPollEndsEachLongMethodWhereItAnswers) {
  constexpr int16_t n = 12;
  Rng rng(21);
  const auto general = testing::makeMatrix(Kind::random, n, rng);
  const auto definite = testing::makeMatrix(Kind::positiveDefinite, n, rng);
  const auto dominant = testing::makeMatrix(Kind::diagonallyDominant, n, rng);
  // Eigenvalues in pairs of opposite sign: the sweeps run to their limit (the trace is 0) and the
  // shifted iteration takes over.
  const auto q = testing::randomOrthogonal(n, rng);
  std::vector<double> lambda(n);
  // Gives 1, -1, 2, -2 and so on to 6, -6, which sum to 0.
  for (int i = 0; i < n; ++i) lambda[i] = (i % 2 == 0 ? 1.0 : -1.0) * (1.0 + static_cast<double>(i / 2));
  auto pairs = testing::withSingularValues(n, q, lambda, q);
  // Copies the lower triangle over the upper, since rounding in the product can leave the two
  // differing in their last bits.
  for (int j = 0; j < n; ++j)
    for (int i = j + 1; i < n; ++i) pairs[i * n + j] = pairs[j * n + i];
  const auto b = randomValues(2 * n, rng);
  const auto column = randomValues(n, rng);
  struct Row {
    Call call;
    bool iterates;  // sweeps or QR iterations: the polls are not bounded by the order
  };
  const Row rows[] = {
      {oneOperand(m::Det, general), false},
      {oneOperand(m::Inv, general), false},
      {{m::Solve, general, false, b, 2}, false},
      {{m::Solve, definite, true, b, 2}, false},
      {{m::GaussElim, general, false, b, 2}, false},
      {{m::GaussSym, definite, true, b, 2}, false},
      {{m::GaussSeidel, dominant, false, column, 1}, true},
      {{m::Choleski, definite, true, b, 2}, false},
      {oneOperand(m::Eigen, definite, true), true},
      {oneOperand(m::Hous, pairs, true), true},
      {oneOperand(m::Hess, general), true},
      {{m::Evec, general, false, {}, 0, 0.5}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("method " + std::to_string(row.call.method) + (row.call.symmetric ? " symmetric" : ""));
    int polls = 0;
    MethodHooks hooks;
    hooks.stopRequested = [&polls] {
      ++polls;
      return false;
    };
    const Outcome plain = runCall(row.call);
    const Outcome polled = runCall(row.call, hooks);
    EXPECT_EQ(polled.status, plain.status);
    EXPECT_EQ(polled.result, plain.result);
    // A method that did not poll could not be stopped, and the stop points below would have no
    // meaning.
    ASSERT_GE(polls, 1);
    if (!row.iterates) {
      EXPECT_LE(polls, 4 * n);
    }
    // First, middle and last poll: 7 polls give 1, 4 and 7. The runs are repeatable, so the count
    // taken above holds for these too.
    for (const int stopAt : {1, (polls + 1) / 2, polls}) {
      int asked = 0;
      hooks.stopRequested = [&asked, stopAt] { return ++asked >= stopAt; };
      EXPECT_EQ(runCall(row.call, hooks).status, MethodStatus::stopped) << "stop at poll " << stopAt;
      // Equality shows both that the chosen poll was reached and that the method asked no more
      // after it.
      EXPECT_EQ(asked, stopAt);
    }
  }
}

}  // namespace
}  // namespace zv
