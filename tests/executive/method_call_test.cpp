// Method calls through the executor on hand-built instructions, run as the Analysis loop runs
// them: on loop code 100 the method, then the executor again. Results against LAPACK, the shapes
// and operands refused, singular operands, operands read back from their files, and the pool
// under pressure.

#include "executive/method_call.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "executive/analysis_steps.h"
#include "executive/executor.h"
#include "executive/instruction_set.h"
#include "executive/messages.h"
#include "executive/pool_scalars.h"
#include "executive/symbol_tables.h"
#include "executor_fixture.h"
#include "numeric/hessenberg.h"
#include "numeric/lapack_reference.h"
#include "platform/console.h"
#include "store/matrix_directory.h"
#include "store/matrix_file.h"
#include "store/residency.h"
#include "support/ticking_console.h"

namespace zv {
namespace {

using testing::kEps;
using testing::Kind;
using testing::makeMatrix;
using testing::multiply;
using testing::norm1;
using testing::Rng;
using testing::scaledResidual;

// The method words, as the postfix notation writes them.
const std::string kDet = "[201]", kInv = "[202]", kSolve = "[203]", kGauselim = "[204]", kGausym = "[205]",
                  kGauseid = "[206]", kCholeski = "[207]", kEigen = "[208]", kHess = "[209]", kHous = "[210]",
                  kEvec = "[211]";

constexpr int kOrders[] = {1, 2, 6, 13};

std::vector<double> identity(int n) {
  std::vector<double> v(static_cast<size_t>(n) * n, 0.0);
  for (int i = 0; i < n; ++i) v[static_cast<size_t>(i * n + i)] = 1.0;
  return v;
}

std::vector<double> sorted(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v;
}

double maxDifference(const std::vector<double>& x, const std::vector<double>& y) {
  double d = x.size() == y.size() ? 0.0 : INFINITY;
  for (size_t i = 0; i < std::min(x.size(), y.size()); ++i) d = std::max(d, std::abs(x[i] - y[i]));
  return d;
}

// A matrix that is not symmetric, with the real eigenvalues 1..n: Q U Q' with U upper triangular.
std::vector<double> withEigenvaluesOneToN(int n, Rng& rng) {
  const auto q = testing::randomOrthogonal(n, rng);
  std::vector<double> upper(static_cast<size_t>(n) * n, 0.0);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i <= j; ++i) upper[static_cast<size_t>(j * n + i)] = i == j ? j + 1.0 : rng.uniform();
  std::vector<double> qt(static_cast<size_t>(n) * n);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) qt[static_cast<size_t>(j * n + i)] = q[static_cast<size_t>(i * n + j)];
  const auto qu = multiply(n, n, n, q.data(), upper.data());
  return multiply(n, n, n, qu.data(), qt.data());
}

class MethodCall : public test::ExecutorFixture {
 protected:
  // Runs the instruction to its end as the loop does. False when a method failed: the
  // instruction ends there.
  bool execute(const std::string& postfix, int32_t qrIterationLimit = kHessenbergIterationLimit) {
    int16_t k = 1;
    int c = run(words(postfix), k);
    while (c == loop_code::Method) {
      if (!runMethod(an, qrIterationLimit)) return false;
      c = executeInstruction(an, k);
    }
    EXPECT_EQ(c, loop_code::InstructionEnded);
    return true;
  }

  std::vector<int> errors() const {
    std::vector<int> n;
    for (const auto& e : io.executionErrors) n.push_back(e.n);
    return n;
  }

  // The values the next reference sees: from memory, or read back from the matrix's file.
  std::vector<double> current(int16_t code) {
    if (record(code).poolIndex == 0) {
      EXPECT_EQ(bringIntoMemory(t.wb, slotOf(code), false), LoadResult::Ok);
    }
    return values(code);
  }

  void setReal(const std::string& name, double v) {
    const int k = codeIndex(scalar(name));
    t.wb.scalars.typeOf(k) = operand_type::Real;
    writePoolReal(t.wb.store.pool, scalarPosition(t.wb.store.state.baseB, k), v);
  }
  void setInteger(const std::string& name, int32_t v) {
    const int k = codeIndex(scalar(name));
    t.wb.scalars.typeOf(k) = operand_type::Integer;
    writePoolInteger(t.wb.store.pool, scalarPosition(t.wb.store.state.baseB, k), v);
  }

  // Every pin is released after a method, whatever its outcome.
  void expectNoPins() {
    for (int16_t s = 1; s <= t.wb.store.state.matrixCount; ++s)
      EXPECT_EQ(t.wb.store.directory.record(s).pinned, 0) << "slot " << s;
    for (int16_t s = kFirstScratchSlot; s <= kLastScratchSlot; ++s)
      EXPECT_EQ(t.wb.store.directory.record(s).pinned, 0) << "slot " << s;
  }
};

// --- results against LAPACK, operands read back intact ---

TEST_F(MethodCall, DeterminantAndInverseAgreeWithLapack) {
  for (int n : kOrders) {
    SCOPED_TRACE("n=" + std::to_string(n));
    const std::string s = std::to_string(n);
    Rng rng(17 + n);
    const auto a = makeMatrix(Kind::random, n, rng);
    const int16_t ca = matrix("A" + s, static_cast<int16_t>(n), static_cast<int16_t>(n), a);
    const int16_t cd = newMatrix("D" + s);
    const int16_t ci = newMatrix("I" + s);
    ASSERT_TRUE(execute("A" + s + " " + kDet + " = D" + s));
    ASSERT_TRUE(execute("A" + s + " " + kInv + " = I" + s));
    EXPECT_TRUE(io.executionErrors.empty());

    const auto lu = testing::lapackLu(a, n);
    double logDet = 0.0;
    bool negative = false;
    for (int k = 1; k <= n; ++k) {
      const double u = lu.a[static_cast<size_t>((k - 1) * n + (k - 1))];
      logDet += std::log10(std::abs(u));
      negative ^= (u < 0.0) ^ (lu.ipiv[static_cast<size_t>(k - 1)] != k);
    }
    const auto d = values(cd);
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(record(cd).rows, 1);
    EXPECT_GE(std::abs(d[0]), 1.0);
    EXPECT_LT(std::abs(d[0]), 10.0);
    EXPECT_EQ(d[0] < 0.0, negative);
    EXPECT_NEAR(std::log10(std::abs(d[0])) + d[1], logDet, 1e-10);

    std::vector<double> inverse = lu.a;
    int lwork = 64 * n, info = 0;
    std::vector<double> work(static_cast<size_t>(lwork));
    dgetri_(&n, inverse.data(), &n, lu.ipiv.data(), work.data(), &lwork, &info);
    ASSERT_EQ(info, 0);
    EXPECT_LE(maxDifference(values(ci), inverse), 1e-9 * norm1(n, n, inverse.data(), n));
    EXPECT_EQ(current(ca), a);
  }
  expectNoPins();
}

// Each solver on its rows of {matrix kind, right-hand columns}, over the orders: a small scaled
// residual, and A and B read back from their files as they were.
struct SolverRow {
  std::string word;
  Kind kind;
  int columns;
};

class Solvers : public MethodCall {
 protected:
  void check(const std::vector<SolverRow>& rows) {
    int row = 0;
    for (const SolverRow& r : rows) {
      for (int n : kOrders) {
        SCOPED_TRACE(r.word + " " + testing::kindName(r.kind) + " n=" + std::to_string(n));
        const std::string s = std::to_string(++row);
        Rng rng(static_cast<uint64_t>(100 + row));
        const auto a = makeMatrix(r.kind, n, rng);
        std::vector<double> b(static_cast<size_t>(n * r.columns));
        for (double& v : b) v = rng.uniform();
        const int16_t ca = matrix("A" + s, static_cast<int16_t>(n), static_cast<int16_t>(n), a);
        const int16_t cb = matrix("B" + s, static_cast<int16_t>(n), static_cast<int16_t>(r.columns), b);
        const int16_t cx = newMatrix("X" + s);
        ASSERT_TRUE(execute("A" + s + " B" + s + " " + r.word + " = X" + s)) << ::testing::PrintToString(errors());
        ASSERT_EQ(record(cx).rows, n);
        ASSERT_EQ(record(cx).cols, r.columns);
        const auto x = values(cx);
        if (r.word == kGauseid) {
          // Converged to the iteration's tolerance 0.001, relative to the size of b.
          const auto ax = multiply(n, n, 1, a.data(), x.data());
          double residual = 0.0, bnorm = 0.0;
          for (size_t i = 0; i < b.size(); ++i) {
            residual += std::abs(ax[i] - b[i]);
            bnorm += b[i] * b[i];
          }
          EXPECT_LE(residual, 0.01 * n * std::sqrt(bnorm));
        } else {
          EXPECT_LE(scaledResidual(n, r.columns, a, x, b), 30.0);
        }
        EXPECT_EQ(current(ca), a);
        EXPECT_EQ(current(cb), b);
      }
    }
    expectNoPins();
  }
};

TEST_F(Solvers, OnSymmetricPositiveDefiniteMatrices) {
  check({{kSolve, Kind::positiveDefinite, 3},
         {kGausym, Kind::positiveDefinite, 2},
         {kCholeski, Kind::positiveDefinite, 3},
         {kGauselim, Kind::positiveDefinite, 1}});
}

TEST_F(Solvers, OnGeneralMatrices) {
  check({{kSolve, Kind::random, 3},
         {kGauselim, Kind::random, 2},
         {kGausym, Kind::random, 2},
         {kCholeski, Kind::random, 1},
         {kGauseid, Kind::diagonallyDominant, 1}});
}

TEST_F(MethodCall, EigenvaluesAgreeWithLapack) {
  for (int n : kOrders) {
    SCOPED_TRACE("n=" + std::to_string(n));
    const std::string s = std::to_string(n);
    Rng rng(31 + n);
    const auto symmetric = makeMatrix(Kind::positiveDefinite, n, rng);
    const auto tq = withEigenvaluesOneToN(n, rng);
    const int16_t cs = matrix("S" + s, static_cast<int16_t>(n), static_cast<int16_t>(n), symmetric);
    const int16_t cg = matrix("G" + s, static_cast<int16_t>(n), static_cast<int16_t>(n), tq);
    ASSERT_EQ(record(cs).form, matrix_form::Symmetric);
    const auto lapackSymmetric = testing::lapackSymmetricEigenvalues(symmetric, n);
    std::vector<double> general = tq, wr(static_cast<size_t>(n)), wi(static_cast<size_t>(n)), dummy(1);
    {
      int lwork = 72 * n, info = 0, one = 1;
      std::vector<double> scratch(static_cast<size_t>(lwork));
      dgeev_("N", "N", &n, general.data(), &n, wr.data(), wi.data(), dummy.data(), &one, dummy.data(), &one,
             scratch.data(), &lwork, &info, 1, 1);
      ASSERT_EQ(info, 0);
    }
    // The symmetric sweeps stop at a millionth of the trace: by Weyl's theorem each sorted value
    // lies within sqrt(2E-6 x sum abs(lambda)) of LAPACK's.
    double magnitudes = 0.0;
    for (double v : lapackSymmetric) magnitudes += std::abs(v);
    const double sweepBound = std::sqrt(2.0E-6 * magnitudes) + 1e-12 * norm1(n, n, symmetric.data(), n);
    const double scale = norm1(n, n, symmetric.data(), n);
    struct Call {
      std::string operand;
      std::string word;
      const std::vector<double>* expected;
      double tolerance;
    };
    const Call calls[] = {{"S", kEigen, &lapackSymmetric, sweepBound},
                          {"S", kHous, &lapackSymmetric, sweepBound},
                          {"S", kHess, &lapackSymmetric, 1e-11 * scale},
                          {"G", kEigen, &wr, 1e-9 * n},
                          {"G", kHess, &wr, 1e-9 * n},
                          {"G", kHous, &wr, 1e-9 * n}};
    for (const Call& c : calls) {
      SCOPED_TRACE(c.operand + " " + c.word);
      const int16_t ce = newMatrix("E" + s + c.operand + c.word.substr(3, 1));
      ASSERT_TRUE(execute(c.operand + s + " " + c.word + " = " + "E" + s + c.operand + c.word.substr(3, 1)));
      EXPECT_EQ(record(ce).cols, 1);
      EXPECT_LE(maxDifference(sorted(values(ce)), sorted(*c.expected)), c.tolerance);
    }
    EXPECT_EQ(current(cs), symmetric);
    EXPECT_EQ(current(cg), tq);
  }
  EXPECT_TRUE(io.executionErrors.empty());
  expectNoPins();
}

TEST_F(MethodCall, EigenvectorsForRealAndIntegerEigenvalues) {
  for (int n : kOrders) {
    SCOPED_TRACE("n=" + std::to_string(n));
    const std::string s = std::to_string(n);
    Rng rng(53 + n);
    const auto a = makeMatrix(Kind::positiveDefinite, n, rng);
    const int16_t ca = matrix("A" + s, static_cast<int16_t>(n), static_cast<int16_t>(n), a);
    const double lambda = testing::lapackSymmetricEigenvalues(a, n).back();
    setReal("L", lambda);
    const int16_t cv = newMatrix("V" + s);
    ASSERT_TRUE(execute("L A" + s + " " + kEvec + " = V" + s));
    const auto v = values(cv);
    ASSERT_EQ(v.size(), static_cast<size_t>(n));
    auto av = multiply(n, n, 1, a.data(), v.data());
    for (int i = 0; i < n; ++i) av[static_cast<size_t>(i)] -= lambda * v[static_cast<size_t>(i)];
    EXPECT_LE(norm1(n, 1, av.data(), n) / (n * norm1(n, n, a.data(), n) * norm1(n, 1, v.data(), n) * kEps), 30.0);
    EXPECT_EQ(current(ca), a);
  }

  // An integer eigenvalue is taken by its value: ((3, 1), (1, 3)) has 2 for (1, -1).
  matrix("M", 2, 2, {3, 1, 1, 3});
  setInteger("K", 2);
  const int16_t cv = newMatrix("VK");
  ASSERT_TRUE(execute("K M " + kEvec + " = VK"));
  const auto v = values(cv);
  ASSERT_EQ(v.size(), 2u);
  EXPECT_NE(v[0], 0.0);
  EXPECT_NEAR(v[0] + v[1], 0.0, 1e-12 * std::abs(v[0]));
  EXPECT_TRUE(io.executionErrors.empty());
  expectNoPins();
}

// --- refused calls: nothing touched ---

TEST_F(MethodCall, RefusedOperandsAndShapesTouchNoValues) {
  const std::vector<double> wide{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  const std::vector<double> square{4, 1, 0, 1, 4, 1, 0, 1, 4};
  const int16_t cw = matrix("W", 3, 4, wide);
  const int16_t ca = matrix("A", 3, 3, square);
  const int16_t cb = matrix("B", 3, 2, {1, 2, 3, 4, 5, 6});
  const int16_t cf = matrix("F", 4, 1, {1, 2, 3, 4});
  newMatrix("Z");  // a name that never had values: it cannot be resolved, as any operand
  // Order 0 in memory, as DEFINE Y, 0, 0 leaves it: the shape check refuses it.
  record(newMatrix("Y")).poolIndex = record(ca).poolIndex;
  setReal("L", 4.0);
  setReal("S", 2.0);
  newMatrix("X");
  struct Row {
    std::string call;
    int error;
  };
  constexpr int allocation = execution_message::Allocation;
  constexpr int incompatible = execution_message::Incompatible;
  constexpr int scalar = execution_message::ScalarExpected;
  const Row rows[] = {
      {"W " + kDet, incompatible},        {"W " + kInv, incompatible},      {"W " + kEigen, incompatible},
      {"W " + kHess, incompatible},       {"W " + kHous, incompatible},     {"W F " + kSolve, incompatible},
      {"L W " + kEvec, incompatible},     {"A F " + kSolve, incompatible},  {"A F " + kGauselim, incompatible},
      {"A F " + kCholeski, incompatible}, {"A F " + kGausym, incompatible}, {"A B " + kGauseid, incompatible},
      {"2.5 A " + kEvec, scalar},         {"3 A " + kEvec, scalar},         {"2 " + kDet, incompatible},
      {"S " + kInv, incompatible},        {"A 3 " + kSolve, incompatible},  {"A S " + kGauselim, incompatible},
      {"2 B " + kSolve, incompatible},    {"L S " + kEvec, incompatible},   {"Z " + kDet, allocation},
      {"A Z " + kSolve, allocation},      {"Z A " + kSolve, allocation},    {"L Z " + kEvec, allocation},
      {"Y " + kDet, incompatible},        {"A Y " + kSolve, incompatible},  {"Y A " + kSolve, incompatible},
      {"L Y " + kEvec, incompatible},     {"A " + kSolve, incompatible},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.call);
    io.executionErrors.clear();
    t.wb.executive.methodFailed = 0;
    const int32_t before = record(ca).poolIndex;
    EXPECT_FALSE(execute(r.call + " = X"));
    EXPECT_EQ(errors(), std::vector<int>{r.error});
    EXPECT_EQ(t.wb.executive.methodFailed, 1);
    EXPECT_EQ(record(ca).poolIndex, before);  // still in memory: nothing was saved or released
    EXPECT_EQ(values(ca), square);
    EXPECT_EQ(values(cw), wide);
    EXPECT_EQ(values(cf), (std::vector<double>{1, 2, 3, 4}));
    expectNoPins();
  }
  EXPECT_EQ(values(cb), (std::vector<double>{1, 2, 3, 4, 5, 6}));
}

TEST_F(MethodCall, SingularOperandsGiveError8) {
  const std::vector<double> singular{1, 2, 3, 2, 4, 6, 1, 0, 1};  // second column twice the first
  const int16_t ca = matrix("A", 3, 3, singular);
  const int16_t cb = matrix("B", 3, 1, {1, 2, 3});
  newMatrix("X");
  for (const std::string& call : {"A " + kDet, "A " + kInv, "A B " + kSolve, "A B " + kGauselim}) {
    SCOPED_TRACE(call);
    io.executionErrors.clear();
    EXPECT_FALSE(execute(call + " = X"));
    EXPECT_EQ(errors(), std::vector<int>{execution_message::Singular});
    EXPECT_EQ(t.wb.executive.methodFailed, 1);
    EXPECT_EQ(current(ca), singular);
    EXPECT_EQ(current(cb), (std::vector<double>{1, 2, 3}));
    expectNoPins();
  }
}

TEST_F(MethodCall, NoEigenvectorIsError7WithTheOperandKept) {
  // The identity less 1 x I has rank 0: no single eigenvector.
  const int16_t ca = matrix("A", 2, 2, {1, 0, 0, 1});
  setReal("L", 1.0);
  newMatrix("X");
  EXPECT_FALSE(execute("L A " + kEvec + " = X"));
  EXPECT_EQ(errors(), std::vector<int>{execution_message::NoEigenvector});
  EXPECT_EQ(t.wb.executive.methodFailed, 1);
  EXPECT_EQ(current(ca), (std::vector<double>{1, 0, 0, 1}));
  expectNoPins();
}

// ((1, 1), (1, 1 + 1E-15)) counts as symmetric, so SOLVE and CHOLESKI take the Cholesky path,
// which succeeds; only the elimination path would call it singular.
TEST_F(MethodCall, NearlySingularSymmetricMatrixIsSolvedByCholesky) {
  const std::vector<double> a{1, 1, 1, 1 + 1e-15};
  matrix("A", 2, 2, a);
  matrix("B", 2, 1, {2, 2});
  for (const std::string& word : {kSolve, kCholeski, kGauselim}) {
    SCOPED_TRACE(word);
    io.executionErrors.clear();
    const int16_t cx = newMatrix("X" + word.substr(3, 1));
    const bool solved = execute("A B " + word + " = X" + word.substr(3, 1));
    if (word == kGauselim) {
      EXPECT_FALSE(solved);
      EXPECT_EQ(errors(), std::vector<int>{execution_message::Singular});
      continue;
    }
    ASSERT_TRUE(solved) << ::testing::PrintToString(errors());
    const auto x = values(cx);
    ASSERT_EQ(x.size(), 2u);
    EXPECT_NEAR(a[0] * x[0] + a[2] * x[1], 2.0, 1e-12);
    EXPECT_NEAR(a[1] * x[0] + a[3] * x[1], 2.0, 1e-12);
  }
  expectNoPins();
}

TEST_F(MethodCall, AHangUpWhileTheErrorIsShownReleasesThePins) {
  const int16_t ca = matrix("A", 2, 2, {1, 2, 2, 4});
  newMatrix("X");
  int16_t k = 1;
  ASSERT_EQ(run(words("A " + kDet + " = X"), k), loop_code::Method);
  struct HangingUp : test::RecordingIo {
    void reportExecutionError(int, int16_t) override { throw ConsoleClosed("hang-up", 1); }
  } hangingUp;
  Analysis shown{t.wb, hangingUp};
  shown.current = an.current;
  EXPECT_THROW(runMethod(shown), ConsoleClosed);
  EXPECT_EQ(record(ca).poolIndex, 0);  // saved to its file before the method ran
  expectNoPins();
}

// --- the faults mended ---

TEST_F(MethodCall, SolveOfASymmetricIndefiniteMatrixTakesTheEliminationPath) {
  const int16_t ca = matrix("A", 2, 2, {1, 2, 2, 1});
  const int16_t cb = matrix("B", 2, 1, {1, 1});
  const int16_t cx = newMatrix("X");
  ASSERT_EQ(record(ca).form, matrix_form::Symmetric);
  ASSERT_TRUE(execute("A B " + kSolve + " = X")) << ::testing::PrintToString(errors());
  const auto x = values(cx);
  ASSERT_EQ(x.size(), 2u);
  EXPECT_NEAR(x[0], 1.0 / 3.0, 1e-15);
  EXPECT_NEAR(x[1], 1.0 / 3.0, 1e-15);
  EXPECT_EQ(current(ca), (std::vector<double>{1, 2, 2, 1}));
  EXPECT_EQ(current(cb), (std::vector<double>{1, 1}));

  // CHOLESKI itself refuses it; so does SOLVE when the elimination finds it singular too.
  EXPECT_FALSE(execute("A B " + kCholeski + " = X"));
  EXPECT_EQ(errors(), std::vector<int>{execution_message::Singular});
  io.executionErrors.clear();
  matrix("Z", 2, 2, {1, 1, 1, 1});
  EXPECT_FALSE(execute("Z B " + kSolve + " = X"));
  EXPECT_EQ(errors(), std::vector<int>{execution_message::Singular});
  expectNoPins();
}

TEST_F(MethodCall, OneMatrixAsBothOperandsGivesTheIdentity) {
  Rng rng(7);
  const auto general = makeMatrix(Kind::random, 4, rng);
  const auto definite = makeMatrix(Kind::positiveDefinite, 4, rng);
  const int16_t cg = matrix("G", 4, 4, general);
  const int16_t cp = matrix("P", 4, 4, definite);
  int i = 0;
  for (const std::string& call :
       {"G G " + kSolve, "G G " + kGauselim, "G G " + kGausym, "P P " + kSolve, "P P " + kCholeski, "P P " + kGausym}) {
    SCOPED_TRACE(call);
    const std::string x = "X" + std::to_string(++i);
    const int16_t cx = newMatrix(x);
    ASSERT_TRUE(execute(call + " = " + x)) << ::testing::PrintToString(errors());
    EXPECT_LE(maxDifference(values(cx), identity(4)), 1e-10);
  }
  EXPECT_EQ(current(cg), general);
  EXPECT_EQ(current(cp), definite);
  expectNoPins();
}

TEST_F(MethodCall, ResultDoesNotMeetTheTemporariesAfterIt) {
  // X = SOLVE(A, B) * (C + D): the sum is made at stack position 2, the solution is at 1.
  matrix("A", 2, 2, {2, 0, 0, 4});
  matrix("B", 2, 1, {2, 4});
  matrix("C", 1, 2, {1, 2});
  matrix("D", 1, 2, {3, 4});
  const int16_t cx = newMatrix("X");
  ASSERT_TRUE(execute("A B " + kSolve + " C D + * = X")) << ::testing::PrintToString(errors());
  EXPECT_LE(maxDifference(values(cx), {4, 4, 6, 6}), 1e-14);

  // The result takes the first operand's stack entry: 2 * SOLVE(A, B) + 1.
  const int16_t cy = newMatrix("Y");
  ASSERT_TRUE(execute("2 A B " + kSolve + " * 1 + = Y"));
  EXPECT_LE(maxDifference(values(cy), {3, 3}), 1e-14);
  expectNoPins();
}

TEST_F(MethodCall, PoolUnderPressureMovesThePinnedOperandsAndTheirPositionsFollow) {
  // F below A is written out and dropped; A moves down by F's size, less than the result and the
  // workspace that are then placed after it: a position not corrected would read A's last
  // values where the method writes its pivots.
  Rng rng(5);
  const int n = 13;
  const int16_t cf = matrix("F", 2, 2, {1, 2, 3, 4});
  const auto a = makeMatrix(Kind::random, n, rng);
  const int16_t ca = matrix("A", n, n, a);
  const int16_t cd = newMatrix("D");
  ASSERT_LT(record(cf).poolIndex, record(ca).poolIndex);
  t.wb.store.state.highWater = t.wb.store.state.capacity;  // every allocation reuses or compacts
  ASSERT_TRUE(execute("A " + kDet + " = D")) << ::testing::PrintToString(errors());
  EXPECT_EQ(record(cf).poolIndex, 0);
  const auto lu = testing::lapackLu(a, n);
  double logDet = 0.0;
  for (int k = 0; k < n; ++k) logDet += std::log10(std::abs(lu.a[static_cast<size_t>(k * n + k)]));
  const auto d = values(cd);
  ASSERT_EQ(d.size(), 2u);
  EXPECT_NEAR(std::log10(std::abs(d[0])) + d[1], logDet, 1e-10);
  EXPECT_EQ(current(ca), a);
  EXPECT_EQ(current(cf), (std::vector<double>{1, 2, 3, 4}));

  expectNoPins();
}

TEST_F(MethodCall, TemporaryOperandKeepsItsBlockThroughTheWorkspaceAllocation) {
  // SOLVE(A, 2 * B) in a full pool: 2 * B takes P's block right after A. The workspace
  // allocation then compacts; the temporary, still counted on the stack, keeps its block, and
  // the workspace goes after it.
  Rng rng(9);
  const int n = 13;
  const auto a = makeMatrix(Kind::random, n, rng);
  std::vector<double> b(static_cast<size_t>(n));
  for (double& v : b) v = rng.uniform();
  const int16_t ca = matrix("A", n, n, a);
  const int16_t cp = matrix("P", n, 1, std::vector<double>(static_cast<size_t>(n), 7.0));
  const int16_t cb = matrix("B", n, 1, b);
  const int16_t cx = newMatrix("X");
  ASSERT_EQ(record(cp).poolIndex, record(ca).poolIndex + n * n);
  t.wb.store.state.highWater = t.wb.store.state.capacity;
  ASSERT_TRUE(execute("A 2 B * " + kSolve + " = X")) << ::testing::PrintToString(errors());
  std::vector<double> twoB = b;
  for (double& v : twoB) v *= 2.0;
  EXPECT_LE(scaledResidual(n, 1, a, values(cx), twoB), 30.0);
  EXPECT_EQ(current(ca), a);
  EXPECT_EQ(current(cb), b);
  expectNoPins();
}

TEST_F(MethodCall, AFailedSaveEndsTheCallBeforeTheMethod) {
  const std::vector<double> a{2, 1, 1, 3};
  const int16_t ca = matrix("A", 2, 2, a);
  newMatrix("X");
  record(ca).fileState = file_state::MemoryOnly;
  // A directory where A's file would go: the file cannot be written.
  std::filesystem::create_directory(t.wb.workDir / workingFileName(t.wb, makeName("A")));
  EXPECT_FALSE(execute("A " + kInv + " = X"));
  EXPECT_EQ(errors(), std::vector<int>{execution_message::Allocation});
  ASSERT_NE(record(ca).poolIndex, 0);
  EXPECT_EQ(values(ca), a);
  EXPECT_NE(record(ca).fileState, file_state::OnFile);
  expectNoPins();
}

TEST_F(MethodCall, NoConvergenceIsMessage15WithTheResultKept) {
  matrix("A", 4, 4, {4, 1, 2, 0, 1, 3, 1, 0, 2, 1, 5, 0, 0, 0, 0, 5});
  newMatrix("X");
  EXPECT_FALSE(execute("A " + kHess + " = X", 0));
  EXPECT_EQ(errors(), std::vector<int>{execution_message::NotConverged});
  const DirectoryRecord& r = t.wb.store.directory.record(kFirstScratchSlot);
  ASSERT_EQ(r.size, 4);
  const double* v = t.wb.store.pool.ptr(r.poolIndex);
  EXPECT_EQ(v[0], 0.0);
  EXPECT_EQ(v[1], 0.0);
  EXPECT_EQ(v[2], 0.0);
  EXPECT_NEAR(v[3], 5.0, 1e-14);

  // GAUSEID at its sweep limit: the last iterate.
  io.executionErrors.clear();
  const double c = -(1.0 - 1.0e-12);
  matrix("G", 2, 2, {1, c, c, 1});
  matrix("H", 2, 1, {1, 0});
  EXPECT_FALSE(execute("G H " + kGauseid + " = X"));
  EXPECT_EQ(errors(), std::vector<int>{execution_message::NotConverged});
  const double* x = t.wb.store.pool.ptr(r.poolIndex);
  EXPECT_TRUE(std::isfinite(x[0]) && x[0] != 0.0);
  EXPECT_TRUE(std::isfinite(x[1]) && x[1] != 0.0);
  expectNoPins();
}

TEST_F(MethodCall, WeakPivotsOfGausymAppearInTheOutputWindow) {
  matrix("A", 3, 3, {1, 2, 0, 2, 4.000001, 0, 0, 0, 1});
  matrix("B", 3, 1, {1, 2, 3});
  newMatrix("X");
  EXPECT_FALSE(execute("A B " + kGausym + " = X"));
  EXPECT_EQ(errors(), std::vector<int>{execution_message::Singular});
  ASSERT_EQ(io.output.size(), 1u);
  EXPECT_EQ(io.output[0].rfind("RATIO TOO SMALL..", 0), 0u) << io.output[0];
}

// --- a command file run as a user runs it ---

// X with A X = B from LAPACK's LU factors.
std::vector<double> lapackSolution(const std::vector<double>& a, int n, std::vector<double> b, int m) {
  auto lu = testing::lapackLu(a, n);
  int info = 0;
  dgetrs_("N", &n, &m, lu.a.data(), &n, lu.ipiv.data(), b.data(), &n, &info, 1);
  EXPECT_EQ(info, 0);
  return b;
}

double maxAbs(const std::vector<double>& v) {
  double m = 0.0;
  for (double x : v) m = std::max(m, std::abs(x));
  return m;
}

// RUN over ABC.CMD: the eleven methods on matrices of orders 1, 2, 6 and 13 that were made and
// written to their files beforehand. Every operand is used again after a method has dropped it
// from memory, so each later call reads it back from its file; the files stay byte for byte as
// they were, and the run ends at the singular operand with error 108, before the statement after.
TEST(MethodsInACommandFile, AgreeWithLapackKeepTheOperandFilesAndStopAtASingularOperand) {
  std::string program;
  for (int n : kOrders) {
    const std::string s = std::to_string(n);
    program += "D" + s + " = DET(A" + s + ")\n";
    program += "I" + s + " = INV(A" + s + ")\n";
    program += "X" + s + " = SOLVE(A" + s + ", B" + s + ")\n";
    program += "Y" + s + " = GAUSELIM(A" + s + ", B" + s + ")\n";
    program += "Z" + s + " = GAUSYM(S" + s + ", B" + s + ")\n";
    program += "K" + s + " = CHOLESKI(S" + s + ", B" + s + ")\n";
    program += "W" + s + " = GAUSEID(G" + s + ", C" + s + ")\n";
    program += "E" + s + " = EIGEN(S" + s + ")\n";
    program += "U" + s + " = HOUS(S" + s + ")\n";
    program += "H" + s + " = HESS(T" + s + ")\n";
    program += "L = H" + s + "(1, 1)\n";
    program += "V" + s + " = EVEC(L, T" + s + ")\n";
  }
  const int singularLine = 4 * 12 + 1;
  program += "P = DET(SING)\nLAST = 7\n";

  test::TestBench t;
  t.dir.write("ABC.CMD", program);
  test::startProblem(t);
  struct Operands {
    std::vector<double> a, s, tq, g, b, c;
  };
  std::map<int, Operands> operands;
  std::map<std::string, std::string> files;
  auto add = [&](const std::string& name, int rows, int cols, const std::vector<double>& v) {
    const int16_t slot = test::addMatrix(t, name, static_cast<int16_t>(rows), static_cast<int16_t>(cols), v);
    MatrixSlot& m = t.wb.store.directory.slot(slot);
    ASSERT_TRUE(writeMatrixFile(t.wb, m.name, m.record, t.wb.store.pool.ptr(m.record.poolIndex), m.record.rows,
                                m.record.cols));
    files[matrixFileName(t.wb, m.name)] = t.dir.read(matrixFileName(t.wb, m.name));
  };
  for (int n : kOrders) {
    const std::string s = std::to_string(n);
    Rng rng(static_cast<uint64_t>(700 + n));
    Operands& o = operands[n];
    o.a = makeMatrix(Kind::random, n, rng);
    o.s = makeMatrix(Kind::positiveDefinite, n, rng);
    o.tq = withEigenvaluesOneToN(n, rng);
    o.g = makeMatrix(Kind::diagonallyDominant, n, rng);
    o.b.resize(static_cast<size_t>(2 * n));
    for (double& v : o.b) v = rng.uniform();
    o.c.resize(static_cast<size_t>(n));
    for (double& v : o.c) v = rng.uniform();
    add("A" + s, n, n, o.a);
    add("S" + s, n, n, o.s);
    add("T" + s, n, n, o.tq);
    add("G" + s, n, n, o.g);
    add("B" + s, n, 2, o.b);
    add("C" + s, n, 1, o.c);
    ASSERT_EQ(t.wb.store.directory.record(static_cast<int16_t>(t.wb.store.state.matrixCount - 4)).form,
              matrix_form::Symmetric);
  }
  add("SING", 2, 2, {1, 2, 2, 4});

  t.console.keys(" ");  // RUN, the default with a command file
  analysisModule(t.wb);

  auto result = [&](const std::string& name) {
    int16_t slot = 0;
    EXPECT_TRUE(findMatrix(t.wb, makeName(name), slot)) << name;
    if (slot == 0) return std::vector<double>{};
    EXPECT_EQ(bringIntoMemory(t.wb, slot, false), LoadResult::Ok) << name;
    const DirectoryRecord& r = t.wb.store.directory.record(slot);
    const double* v = t.wb.store.pool.ptr(r.poolIndex);
    return std::vector<double>(v, v + r.size);
  };
  for (int n : kOrders) {
    SCOPED_TRACE("n=" + std::to_string(n));
    const std::string s = std::to_string(n);
    const Operands& o = operands[n];

    const auto lu = testing::lapackLu(o.a, n);
    double logDet = 0.0;
    bool negative = false;
    for (int k = 1; k <= n; ++k) {
      const double u = lu.a[static_cast<size_t>((k - 1) * n + (k - 1))];
      logDet += std::log10(std::abs(u));
      negative ^= (u < 0.0) ^ (lu.ipiv[static_cast<size_t>(k - 1)] != k);
    }
    const auto d = result("D" + s);
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0] < 0.0, negative);
    EXPECT_NEAR(std::log10(std::abs(d[0])) + d[1], logDet, 1e-10);

    std::vector<double> inverse = lu.a;
    int lwork = 64 * n, info = 0;
    std::vector<double> work(static_cast<size_t>(lwork));
    dgetri_(&n, inverse.data(), &n, lu.ipiv.data(), work.data(), &lwork, &info);
    EXPECT_LE(maxDifference(result("I" + s), inverse), 1e-9 * norm1(n, n, inverse.data(), n));

    // The solutions: a small backward error, and LAPACK's solution to a relative 1e-9 (the
    // matrices are well conditioned).
    const auto generalX = lapackSolution(o.a, n, o.b, 2);
    const auto symmetricX = lapackSolution(o.s, n, o.b, 2);
    for (const auto& [name, a, expected] :
         {std::tuple{"X", &o.a, &generalX}, {"Y", &o.a, &generalX}, {"Z", &o.s, &symmetricX}, {"K", &o.s, &symmetricX}}) {
      SCOPED_TRACE(name);
      const auto x = result(name + s);
      EXPECT_LE(scaledResidual(n, 2, *a, x, o.b), 30.0);
      EXPECT_LE(maxDifference(x, *expected), 1e-9 * maxAbs(*expected));
    }
    // Gauss-Seidel stops at its tolerance 0.001 relative to the size of b.
    const auto w = result("W" + s);
    const auto gw = multiply(n, n, 1, o.g.data(), w.data());
    double residual = 0.0, cnorm = 0.0;
    for (size_t i = 0; i < o.c.size(); ++i) {
      residual += std::abs(gw[i] - o.c[i]);
      cnorm += o.c[i] * o.c[i];
    }
    EXPECT_LE(residual, 0.01 * n * std::sqrt(cnorm));
    EXPECT_LE(maxDifference(w, lapackSolution(o.g, n, o.c, 1)), 0.01 * maxAbs(w));

    // The symmetric sweeps stop at a millionth of the trace (Weyl's bound); the shifted QR at
    // the unit roundoff.
    const auto lambda = testing::lapackSymmetricEigenvalues(o.s, n);
    double magnitudes = 0.0;
    for (double v : lambda) magnitudes += std::abs(v);
    const double sweepBound = std::sqrt(2.0E-6 * magnitudes) + 1e-12 * norm1(n, n, o.s.data(), n);
    EXPECT_LE(maxDifference(sorted(result("E" + s)), lambda), sweepBound);
    EXPECT_LE(maxDifference(sorted(result("U" + s)), lambda), sweepBound);
    std::vector<double> general = o.tq, wr(static_cast<size_t>(n)), wi(static_cast<size_t>(n)), dummy(1);
    {
      int one = 1;
      lwork = 72 * n;
      work.assign(static_cast<size_t>(lwork), 0.0);
      dgeev_("N", "N", &n, general.data(), &n, wr.data(), wi.data(), dummy.data(), &one, dummy.data(), &one,
             work.data(), &lwork, &info, 1, 1);
      ASSERT_EQ(info, 0);
    }
    const auto h = result("H" + s);
    EXPECT_LE(maxDifference(sorted(h), sorted(wr)), 1e-9 * n);

    // EVEC for the first eigenvalue HESS found: T v = lambda v to the unit roundoff.
    const auto v = result("V" + s);
    ASSERT_EQ(v.size(), static_cast<size_t>(n));
    ASSERT_FALSE(h.empty());
    auto tv = multiply(n, n, 1, o.tq.data(), v.data());
    for (int i = 0; i < n; ++i) tv[static_cast<size_t>(i)] -= h[0] * v[static_cast<size_t>(i)];
    EXPECT_GT(norm1(n, 1, v.data(), n), 0.0);
    EXPECT_LE(norm1(n, 1, tv.data(), n) / (n * norm1(n, n, o.tq.data(), n) * norm1(n, 1, v.data(), n) * kEps), 100.0);
  }

  for (const auto& [name, bytes] : files) EXPECT_EQ(t.dir.read(name), bytes) << name;
  const std::string log = t.dir.read("VORA.LOG");
  const std::string errorLine = "*** ERROR 108 LINE" + std::string(singularLine < 10 ? 3 : 2, ' ') +
                                std::to_string(singularLine);
  EXPECT_NE(log.find(errorLine + "\nTHE COEFFICIENT MATRIX IS SINGULAR"), std::string::npos) << log;
  EXPECT_EQ(log.find("*** ERROR"), log.rfind("*** ERROR")) << log;
  // The statement after was translated with the rest but never ran.
  const int16_t last = findScalar(t.wb, makeName("LAST"));
  ASSERT_NE(last, 0);
  EXPECT_EQ(readPoolInteger(t.wb.store.pool, scalarPosition(t.wb.store.state.baseB, last)), 0);
}

// --- a long method stopped by the user ---

// A matrix's values as they stand in memory; empty when it is not there.
std::vector<double> inMemory(Workbench& wb, const std::string& name) {
  int16_t slot = 0;
  if (!findMatrix(wb, makeName(name), slot)) return {};
  const DirectoryRecord& r = wb.store.directory.record(slot);
  if (r.poolIndex == 0) return {};
  return std::vector<double>(wb.store.pool.ptr(r.poolIndex), wb.store.pool.ptr(r.poolIndex) + r.size);
}

// alt-x typed during a long method ends it and the Analysis with it, without a message: the
// result is dropped and the operands are in memory as they were before. The keyboard is looked
// at once the clock has moved on a few hundredths of a second.
TEST(MethodStop, AltXEndsTheAnalysisWithTheOperandsAsTheyWere) {
  Rng rng(5);
  const auto general = makeMatrix(Kind::random, 20, rng);
  const auto definite = makeMatrix(Kind::positiveDefinite, 20, rng);
  std::vector<double> rhs(40);
  for (double& v : rhs) v = rng.uniform();
  // Minus the identity: the trace is not positive, so the symmetric sweeps run to their limit.
  const std::vector<double> minusI = {-1, 0, 0, 0, -1, 0, 0, 0, -1};
  struct Case {
    const char* statement;
    std::vector<std::string> operands;
  } cases[] = {
      {"X = EIGEN(M)", {"M"}},          {"X = INV(A)", {"A"}},
      {"X = SOLVE(A, B)", {"A", "B"}},  {"X = SOLVE(S, B)", {"S", "B"}},
      {"X = GAUSYM(S, B)", {"S", "B"}}, {"X = HESS(A)", {"A"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    test::TickingBench t;
    test::startProblem(t.wb, t.console);
    test::addMatrix(t.wb, "M", 3, 3, minusI);
    test::addMatrix(t.wb, "A", 20, 20, general);
    test::addMatrix(t.wb, "S", 20, 20, definite);
    test::addMatrix(t.wb, "B", 20, 2, rhs);
    ASSERT_TRUE(saveAndReleaseAll(t.wb));
    const std::map<std::string, std::vector<double>> before = {
        {"M", minusI}, {"A", general}, {"S", definite}, {"B", rhs}};
    t.console.keys(std::string(" ") + c.statement + "<Enter><alt-x>");
    analysisModule(t.wb);  // reads no key after the statement: the Analysis has ended
    EXPECT_EQ(t.console.pendingKeys(), 0u);
    for (const auto& page : t.console.screensAtSleeps())
      ASSERT_EQ(MemoryConsole::rowOf(page, 23).find("ERROR"), std::string::npos);
    EXPECT_TRUE(inMemory(t.wb, "X").empty());
    for (const std::string& name : c.operands) {
      EXPECT_EQ(inMemory(t.wb, name), before.at(name)) << name;
      int16_t slot = 0;
      ASSERT_TRUE(findMatrix(t.wb, makeName(name), slot));
      EXPECT_EQ(t.wb.store.directory.record(slot).fileState, file_state::OnFile) << name;
      EXPECT_EQ(t.wb.store.directory.record(slot).pinned, 0) << name;
    }
  }
}

// In a RUN the stop ends the run there, as alt-x between its instructions does.
TEST(MethodStop, AltXEndsARunAtTheMethod) {
  test::TickingBench t;
  t.dir.write("ABC.CMD", "E = EIGEN(M)\nN = 1\n");
  test::startProblem(t.wb, t.console);
  test::addMatrix(t.wb, "M", 3, 3, {-1, 0, 0, 0, -1, 0, 0, 0, -1});
  // Typed once the run is in the method's sweeps, some tens of clock readings into it.
  t.console.keys(" ");
  t.console.readingsBeforeAltX = 40;
  analysisModule(t.wb);
  EXPECT_EQ(t.console.pendingKeys(), 0u);
  const int16_t n = findScalar(t.wb, makeName("N"));
  EXPECT_TRUE(n == 0 || t.wb.scalars.typeOf(n) == 0);
  // The method had begun: M was saved to its working file for it, and is in memory again.
  EXPECT_TRUE(t.dir.exists(".M.ABC.work"));
  EXPECT_EQ(inMemory(t.wb, "M"), (std::vector<double>{-1, 0, 0, 0, -1, 0, 0, 0, -1}));
}

}  // namespace
}  // namespace zv
