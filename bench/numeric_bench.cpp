// The numeric kernels beside the LAPACK routines for the same job, at order 69 (the largest
// square matrix the default value pool holds), 200 and 1000. After the runs a table gives each
// job's time ratio kernels / LAPACK at each order.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "../tests/numeric/lapack.h"
#include "../tests/numeric/test_matrices.h"
#include "numeric/cholesky.h"
#include "numeric/eigenvector.h"
#include "numeric/gauss_seidel.h"
#include "numeric/hessenberg.h"
#include "numeric/lu_factorisation.h"
#include "numeric/symmetric_solver.h"
#include "numeric/tridiagonal.h"

namespace {

// The list serves twice: main registers a run for each order, and the reporter walks it to print
// the table, so an order added here appears in both.
constexpr int kOrders[] = {69, 200, 1000};

using zv::testing::Kind;

enum class Operand {
  random,
  dominant,          // strictly diagonally dominant by rows
  definite,          // symmetric positive definite, eigenvalues over three decades
  traceNotPositive,  // symmetric with uniform elements, negated where its trace is positive
};

// Every operand is made once per order: a definite matrix of order 1000 takes seconds to make.
class Operands {
 public:
  // An empty vector means the operand has not been made yet. The returned reference stays valid
  // while other operands are added, because std::map does not move its elements.
  const std::vector<double>& get(Operand kind, int n) {
    auto& made = made_[{kind, n}];
    if (made.empty()) made = make(kind, n);
    return made;
  }

 private:
  static std::vector<double> make(Operand kind, int n) {
    // The generator starts from the same seed for every operand, so a matrix does not depend on
    // which jobs ran before it or were filtered out.
    zv::testing::Rng rng(12345);
    switch (kind) {
      case Operand::random:
        return zv::testing::makeMatrix(Kind::random, n, rng);
      case Operand::dominant:
        return zv::testing::makeMatrix(Kind::diagonallyDominant, n, rng);
      case Operand::definite:
        return zv::testing::makeMatrix(Kind::positiveDefinite, n, rng);
      case Operand::traceNotPositive: {
        auto a = zv::testing::makeMatrix(Kind::symmetric, n, rng);
        double trace = 0.0;
        for (int i = 0; i < n; ++i) trace += a[static_cast<size_t>(i) * n + i];
        // Changing the sign of every element keeps the matrix symmetric and turns a positive trace
        // into a negative one. A trace of zero or less is left alone.
        if (trace > 0.0)
          for (double& x : a) x = -x;
        return a;
      }
    }
    return {};
  }

  std::map<std::pair<Operand, int>, std::vector<double>> made_;
};

// The LAPACK bodies need this norm of the matrix as it was before factoring, since dgecon takes it
// beside the factors.
double norm1(int n, const std::vector<double>& a) { return zv::testing::norm1(n, n, a.data(), n); }

// The workspace the LU methods are given: pivot rows in n/4 + 1 reals, then n reals.
struct LuWorkspace {
  // Members are initialised in the order of their declaration, so reals has to stay declared
  // before pivots, which is built on its storage.
  explicit LuWorkspace(int n) : reals(zv::PivotIndex::realsFor(n) + n), pivots(reals.data(), n) {}
  std::vector<double> reals;
  zv::PivotIndex pivots;
  // The n reals behind the pivot rows. The same offset is used in the size of reals, so the two
  // must change together.
  double* vector() { return reals.data() + zv::PivotIndex::realsFor(pivots.size()); }
};

// One benchmark body: the state, the operand and its order.
using Body = std::function<void(benchmark::State&, const std::vector<double>&, int)>;

// The factorisation overwrites its matrix, so each pass starts from a fresh copy. That copy is
// inside the timing here and in the LAPACK body, and so weighs on both sides alike.
void luSolveKernels(benchmark::State& state, const std::vector<double>& a, int n) {
  std::vector<double> work(a.size()), b(n);
  LuWorkspace ws(n);
  for (auto _ : state) {
    work = a;
    std::fill(b.begin(), b.end(), 1.0);
    const double rcond = zv::factorWithCondition(work.data(), n, n, ws.pivots, ws.vector());
    // The solve is left out when the condition is too small, and b then keeps its ones. The LAPACK
    // body makes the same decision from its own rcond, so that both sides do the same steps.
    if (!zv::conditionTooSmall(rcond)) zv::luSolve(work.data(), n, n, ws.pivots, b.data());
    benchmark::DoNotOptimize(b.data());
  }
}

void luSolveLapack(benchmark::State& state, const std::vector<double>& a, int n) {
  // dgecon asks for 4n reals and n integers of workspace, which sets the sizes of scratch and
  // iwork.
  std::vector<double> work(a.size()), b(n), scratch(4 * n);
  std::vector<int> ipiv(n), iwork(n);
  const int one = 1;
  for (auto _ : state) {
    work = a;
    std::fill(b.begin(), b.end(), 1.0);
    // The norm has to be taken before dgetrf replaces the matrix with its factors. It is timed, as
    // it is part of what the condition estimate costs.
    const double anorm = norm1(n, work);
    int info = 0;
    double rcond = 0.0;
    dgetrf_(&n, &n, work.data(), &n, ipiv.data(), &info);
    // The 1 at the end is the hidden length of the character argument, which Fortran's calling
    // convention passes after the others.
    dgecon_("1", &n, work.data(), &n, &anorm, &rcond, scratch.data(), iwork.data(), &info, 1);
    if (rcond >= zv::kSingularityThreshold)
      dgetrs_("N", &n, &one, work.data(), &n, ipiv.data(), b.data(), &n, &info, 1);
    benchmark::DoNotOptimize(b.data());
  }
}

void inverseKernels(benchmark::State& state, const std::vector<double>& a, int n) {
  std::vector<double> work(a.size());
  LuWorkspace ws(n);
  for (auto _ : state) {
    work = a;
    const double rcond = zv::factorWithCondition(work.data(), n, n, ws.pivots, ws.vector());
    // The inverse replaces the factors in work. No determinant is asked for: the pointer is null
    // and the last argument is 1, where the determinant job passes its array and 10.
    if (!zv::conditionTooSmall(rcond)) zv::luDeterminantInverse(work.data(), n, n, ws.pivots, nullptr, ws.vector(), 1);
    benchmark::DoNotOptimize(work.data());
  }
}

void inverseLapack(benchmark::State& state, const std::vector<double>& a, int n) {
  // The one scratch array serves two routines: dgecon needs 4n reals, while dgetri needs at least
  // n and can work in blocks when given more.
  const int lwork = 64 * n;
  std::vector<double> work(a.size()), scratch(lwork);
  std::vector<int> ipiv(n), iwork(n);
  for (auto _ : state) {
    work = a;
    const double anorm = norm1(n, work);
    int info = 0;
    double rcond = 0.0;
    dgetrf_(&n, &n, work.data(), &n, ipiv.data(), &info);
    dgecon_("1", &n, work.data(), &n, &anorm, &rcond, scratch.data(), iwork.data(), &info, 1);
    // dgetri reads the factors and the pivots dgetrf left, and writes the inverse over the
    // factors.
    if (rcond >= zv::kSingularityThreshold) dgetri_(&n, work.data(), &n, ipiv.data(), scratch.data(), &lwork, &info);
    benchmark::DoNotOptimize(work.data());
  }
}

void determinantKernels(benchmark::State& state, const std::vector<double>& a, int n) {
  std::vector<double> work(a.size());
  // The array lives outside the loop, so a pass that fails the condition test leaves the earlier
  // contents in it.
  double det[2] = {0.0, 0.0};
  LuWorkspace ws(n);
  for (auto _ : state) {
    work = a;
    const double rcond = zv::factorWithCondition(work.data(), n, n, ws.pivots, ws.vector());
    if (!zv::conditionTooSmall(rcond)) zv::luDeterminantInverse(work.data(), n, n, ws.pivots, det, ws.vector(), 10);
    benchmark::DoNotOptimize(det);
  }
}

// The determinant from dgetrf's factors as mantissa and decimal exponent, like the kernel's.
void determinantLapack(benchmark::State& state, const std::vector<double>& a, int n) {
  std::vector<double> work(a.size()), scratch(4 * n);
  std::vector<int> ipiv(n), iwork(n);
  double det[2] = {0.0, 0.0};
  for (auto _ : state) {
    work = a;
    const double anorm = norm1(n, work);
    int info = 0;
    double rcond = 0.0;
    dgetrf_(&n, &n, work.data(), &n, ipiv.data(), &info);
    dgecon_("1", &n, work.data(), &n, &anorm, &rcond, scratch.data(), iwork.data(), &info, 1);
    if (rcond >= zv::kSingularityThreshold) {
      double mantissa = 1.0, exponent = 0.0;
      for (int i = 0; i < n; ++i) {
        // The determinant is the product of U's diagonal, with the sign changed for each row
        // exchange. ipiv counts from 1, so ipiv[i] == i + 1 means that row i stayed in place.
        mantissa *= ipiv[i] != i + 1 ? -work[static_cast<size_t>(i) * n + i] : work[static_cast<size_t>(i) * n + i];
        // Scaling after every factor keeps a long product from overflowing or underflowing. A
        // mantissa of -250 has floor(log10(250)) = 2 decades, so it becomes -2.5 and the exponent
        // grows by 2. A zero would have no logarithm, which is why the loop stands behind the
        // rcond test.
        const double decades = std::floor(std::log10(std::abs(mantissa)));
        mantissa /= std::pow(10.0, decades);
        exponent += decades;
      }
      det[0] = mantissa;
      det[1] = exponent;
    }
    benchmark::DoNotOptimize(det);
  }
}

void choleskyKernels(benchmark::State& state, const std::vector<double>& a, int n) {
  std::vector<double> work(a.size()), b(n);
  for (auto _ : state) {
    work = a;
    std::fill(b.begin(), b.end(), 1.0);
    // The substitution needs a complete factor, so it runs only when the factorisation reports ok.
    if (zv::choleskyFactor(work.data(), n, n) == zv::KernelStatus::ok)
      zv::choleskySubstitute(b.data(), n, 1, work.data(), n, n);
    benchmark::DoNotOptimize(b.data());
  }
}

void choleskyLapack(benchmark::State& state, const std::vector<double>& a, int n) {
  std::vector<double> work(a.size()), b(n);
  const int one = 1;
  for (auto _ : state) {
    work = a;
    std::fill(b.begin(), b.end(), 1.0);
    int info = 0;
    // dpotrf leaves its factor in the triangle named here, so dpotrs must be given the same
    // letter. A positive info means the matrix is not positive definite, and the solve is skipped.
    dpotrf_("U", &n, work.data(), &n, &info, 1);
    if (info == 0) dpotrs_("U", &n, &one, work.data(), &n, b.data(), &n, &info, 1);
    benchmark::DoNotOptimize(b.data());
  }
}

void symmetricSolverKernels(benchmark::State& state, const std::vector<double>& a, int n) {
  std::vector<double> work(a.size()), b(n), x(n);
  // One solver object serves every pass, and its construction is not timed.
  zv::SymmetricSolver solver;
  for (auto _ : state) {
    work = a;
    std::fill(b.begin(), b.end(), 1.0);
    // The solution arrives in x, apart from the right-hand side, whereas dsysv in the LAPACK body
    // writes it over b.
    solver.symmetricSolveDriver(work.data(), n, n, b.data(), n, 1, x.data(), n);
    benchmark::DoNotOptimize(x.data());
  }
}

void symmetricSolverLapack(benchmark::State& state, const std::vector<double>& a, int n) {
  // dsysv works fastest with n times its block size, so 64n leaves room for blocks of up to 64
  // columns.
  const int one = 1, lwork = 64 * n;
  std::vector<double> work(a.size()), b(n), scratch(lwork);
  std::vector<int> ipiv(n);
  for (auto _ : state) {
    work = a;
    std::fill(b.begin(), b.end(), 1.0);
    int info = 0;
    dsysv_("L", &n, &one, work.data(), &n, ipiv.data(), b.data(), &n, scratch.data(), &lwork, &info, 1);
    benchmark::DoNotOptimize(b.data());
  }
}

void gaussSeidelKernels(benchmark::State& state, const std::vector<double>& a, int n) {
  std::vector<double> b(n, 1.0), x(n), w(n);
  for (auto _ : state) {
    // The matrix is passed as const and needs no copy in each pass. The LAPACK body does copy it,
    // because dgesv overwrites its matrix with the factors.
    zv::gaussSeidel(n, a.data(), n, b.data(), x.data(), w.data(), 0.001);
    benchmark::DoNotOptimize(x.data());
  }
}

// LAPACK has no iterative solver: its answer to the same system is the LU solution.
void gaussSeidelLapack(benchmark::State& state, const std::vector<double>& a, int n) {
  std::vector<double> work(a.size()), b(n);
  std::vector<int> ipiv(n);
  const int one = 1;
  for (auto _ : state) {
    work = a;
    std::fill(b.begin(), b.end(), 1.0);
    int info = 0;
    dgesv_(&n, &one, work.data(), &n, ipiv.data(), b.data(), &n, &info);
    benchmark::DoNotOptimize(b.data());
  }
}

void symmetricKernels(benchmark::State& state, const std::vector<double>& a, int n) {
  std::vector<double> work(a.size()), d(n), e(n);
  // Declared outside the loop so that the label can show the count from the last pass.
  int32_t sweeps = 0;
  for (auto _ : state) {
    work = a;
    sweeps = zv::householderPath(n, work.data(), n, d.data(), e.data());
    benchmark::DoNotOptimize(d.data());
  }
  state.SetLabel(std::to_string(sweeps) + " sweeps");
}

// The symmetric path as it was before its fallback ran on the band: after the sweep limit, the
// general shifted QR iteration on the whole reduced array. Kept here to show what the band
// iteration saves, beside the same LAPACK run.
int32_t previousHouseholderPath(int32_t n, double* a, double* d, double* e) {
  zv::tridiagonalise(n, a, n, d, e);
  const int32_t sweeps = zv::tridiagonalEigenvalues(n, d, e);
  // A count under 1000 means the iteration ended before its limit, and the values in d are taken
  // as they stand.
  if (sweeps < 1000) return sweeps;
  double offDiagonal = 0.0, magnitude = 0.0;
  for (int32_t i = 0; i < n; ++i) {
    offDiagonal += e[i];
    magnitude += std::abs(d[i]);
  }
  // At the limit the result is still accepted when the off-diagonal sum is at most a millionth of
  // the diagonal's: with a magnitude of 500, up to 0.0005.
  if (offDiagonal <= magnitude / 1.0E6) return sweeps;
  // Everything outside the three middle diagonals is cleared, because the general iteration is
  // given the whole array. At order 4 this clears 6 of the 16 elements.
  for (int32_t j = 0; j < n; ++j)
    for (int32_t i = 0; i < n; ++i)
      if (i > j + 1 || j > i + 1) a[j * n + i] = 0.0;
  // The general iteration writes its eigenvalues over those in d. The count returned afterwards is
  // still that of the first iteration, so a label of 1000 or more also covers runs that came this
  // way.
  zv::hessenbergEigenvalues(n, a, n, d);
  return sweeps;
}

// Has the same shape as symmetricKernels, so the difference between the two times comes from the
// path called.
void symmetricPreviousKernels(benchmark::State& state, const std::vector<double>& a, int n) {
  std::vector<double> work(a.size()), d(n), e(n);
  int32_t sweeps = 0;
  for (auto _ : state) {
    work = a;
    sweeps = previousHouseholderPath(n, work.data(), d.data(), e.data());
    benchmark::DoNotOptimize(d.data());
  }
  state.SetLabel(std::to_string(sweeps) + " sweeps");
}

void symmetricLapack(benchmark::State& state, const std::vector<double>& a, int n) {
  // dsyev's best workspace is (block size + 2) * n, so 66n suits blocks of 64. Its minimum is 3n -
  // 1.
  const int lwork = 66 * n;
  std::vector<double> work(a.size()), w(n), scratch(lwork);
  for (auto _ : state) {
    work = a;
    int info = 0;
    // "N" asks for eigenvalues alone and "L" has only the lower triangle read. The matrix is
    // destroyed, hence the copy in each pass.
    dsyev_("N", "L", &n, work.data(), &n, w.data(), scratch.data(), &lwork, &info, 1, 1);
    benchmark::DoNotOptimize(w.data());
  }
}

void generalKernels(benchmark::State& state, const std::vector<double>& a, int n) {
  std::vector<double> work(a.size()), wr(n), w(n);
  for (auto _ : state) {
    work = a;
    zv::hessenbergPath(n, work.data(), n, wr.data(), w.data());
    benchmark::DoNotOptimize(wr.data());
  }
}

void generalLapack(benchmark::State& state, const std::vector<double>& a, int n) {
  const int lwork = 72 * n, one = 1;
  // With "N" for both sides dgeev does not touch the vector arrays, but their leading dimensions
  // must still be at least 1. One element passed twice satisfies that.
  std::vector<double> work(a.size()), wr(n), wi(n), scratch(lwork), unused(1);
  for (auto _ : state) {
    work = a;
    int info = 0;
    dgeev_("N", "N", &n, work.data(), &n, wr.data(), wi.data(), unused.data(), &one, unused.data(), &one,
           scratch.data(), &lwork, &info, 1, 1);
    benchmark::DoNotOptimize(wr.data());
  }
}

// The eigenvector for the largest eigenvalue of the definite matrix, as LAPACK gives it.
double largestEigenvalue(const std::vector<double>& a, int n) {
  const int lwork = 66 * n;
  std::vector<double> work = a, w(n), scratch(lwork);
  int info = 0;
  dsyev_("N", "L", &n, work.data(), &n, w.data(), scratch.data(), &lwork, &info, 1, 1);
  return w[n - 1];
}

void eigenvectorKernels(benchmark::State& state, const std::vector<double>& a, int n) {
  // The eigenvalue is found before the loop and is not timed. The LAPACK body does the same, so
  // both time only the step from a known eigenvalue to its vector.
  const double lambda = largestEigenvalue(a, n);
  // One buffer holds both index arrays: ip at the start and iq from where ip ends, which is why it
  // is sized for two.
  std::vector<double> work(a.size()), w(n), x(n), indices(2 * zv::PivotIndex::realsFor(n));
  const zv::IndexArray<int16_t> ip(indices.data(), n);
  const zv::IndexArray<int16_t> iq(ip.end(), n);
  for (auto _ : state) {
    work = a;
    zv::eigenvectorFor(work.data(), n, n, lambda, w.data(), x.data(), ip, iq);
    benchmark::DoNotOptimize(x.data());
  }
}

// The same job the LAPACK way: LU of A - lambda I, then two steps of inverse iteration.
void eigenvectorLapack(benchmark::State& state, const std::vector<double>& a, int n) {
  const double lambda = largestEigenvalue(a, n);
  std::vector<double> work(a.size()), x(n);
  std::vector<int> ipiv(n);
  const int one = 1;
  for (auto _ : state) {
    work = a;
    // With lambda this close to an eigenvalue the shifted matrix is nearly singular. A solve with
    // it therefore enlarges the wanted direction far more than the others, and two passes are
    // enough.
    for (int i = 0; i < n; ++i) work[static_cast<size_t>(i) * n + i] -= lambda;
    int info = 0;
    dgetrf_(&n, &n, work.data(), &n, ipiv.data(), &info);
    std::fill(x.begin(), x.end(), 1.0);
    for (int pass = 0; pass < 2; ++pass) {
      dgetrs_("N", &n, &one, work.data(), &n, ipiv.data(), x.data(), &n, &info, 1);
      // Each solve can grow the vector enormously, so it is scaled to a largest magnitude of 1:
      // {2, -8, 4} becomes {0.25, -1, 0.5}. A vector of zeros is left alone to avoid dividing by
      // zero.
      double largest = 0.0;
      for (double v : x) largest = std::max(largest, std::abs(v));
      if (largest > 0.0)
        for (double& v : x) v /= largest;
    }
    benchmark::DoNotOptimize(x.data());
  }
}

// Console output as usual, then the ratio of the two implementations of each job at each order;
// a run is named job/kernels/order or job/lapack/order. Repeated runs give their medians.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Colour codes are written only to a terminal, so output sent to a file or a pipe stays plain
  // text.
  RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      // With --benchmark_repetitions the median stands for the job; it comes after the runs.
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      // The name may go on with the run's settings ("/min_time:...").
      const std::string name = run.benchmark_name();
      // "inverse/kernels/200/min_time:0.250" gives the job "inverse", the side "kernels" and the
      // order 200, as atoi stops at the next slash. A job's name must therefore not contain a
      // slash itself. Names with fewer than two slashes are passed over.
      const auto first = name.find('/');
      const auto second = first == std::string::npos ? first : name.find('/', first + 1);
      if (second == std::string::npos) continue;
      const std::string job = name.substr(0, first);
      if (std::find(jobs_.begin(), jobs_.end(), job) == jobs_.end()) jobs_.push_back(job);
      // The multiplier is the number of the run's units in a second, so the stored time is in
      // milliseconds whatever the unit: 250 microseconds * 1e3 / 1e6 = 0.25. A later report for
      // the same job, order and side replaces the earlier one.
      times_[{job, std::atoi(name.c_str() + second + 1)}][name.substr(first + 1, second - first - 1)] =
          run.GetAdjustedRealTime() * 1.0E3 / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-42s %6s %14s %14s %8s\n", "job, real time in ms", "n", "kernels", "LAPACK", "ratio");
    for (const auto& job : jobs_) {
      for (const int n : kOrders) {
        // find is used instead of the index operator, which would add empty entries for orders
        // that were not run.
        const auto times = times_.find({job, n});
        if (times == times_.end()) continue;
        const auto kernels = times->second.find("kernels");
        const auto lapack = times->second.find("lapack");
        // A ratio needs both sides. When a filter has left one out, the row is dropped.
        if (kernels == times->second.end() || lapack == times->second.end()) continue;
        // A ratio above 1 means the kernels took longer: 30 ms against 20 ms prints 1.50.
        std::printf("%-42s %6d %14.3f %14.3f %8.2f\n", job.c_str(), n, kernels->second, lapack->second,
                    kernels->second / lapack->second);
      }
    }
  }

 private:
  // Keeps the jobs in the order they first reported, since the map below would sort them by name.
  std::vector<std::string> jobs_;
  // Milliseconds by job and order, then by side, "kernels" or "lapack".
  std::map<std::pair<std::string, int>, std::map<std::string, double>> times_;
};

}  // namespace

int main(int argc, char** argv) {
  // The registered lambdas hold a reference to this object, so it has to live until
  // RunSpecifiedBenchmarks returns.
  Operands operands;
  struct Job {
    const char* name;
    Operand operand;
    Body kernels;
    Body lapack;
  };
  // Each row becomes two benchmarks at each order, 12 * 3 * 2 = 72 in total. Rows that share a
  // LAPACK body still run it separately, so each has its own time to be compared with.
  const Job jobs[] = {
      {"lu+condition+solve", Operand::random, luSolveKernels, luSolveLapack},
      {"inverse", Operand::random, inverseKernels, inverseLapack},
      {"determinant", Operand::random, determinantKernels, determinantLapack},
      {"cholesky+solve", Operand::definite, choleskyKernels, choleskyLapack},
      {"symmetric elimination+solve", Operand::definite, symmetricSolverKernels, symmetricSolverLapack},
      {"gauss-seidel (LAPACK: dgesv)", Operand::dominant, gaussSeidelKernels, gaussSeidelLapack},
      {"symmetric eigenvalues (definite)", Operand::definite, symmetricKernels, symmetricLapack},
      {"symmetric eigenvalues (trace <= 0)", Operand::traceNotPositive, symmetricKernels, symmetricLapack},
      {"symmetric (definite), previous fallback", Operand::definite, symmetricPreviousKernels, symmetricLapack},
      {"symmetric (trace <= 0), previous fallback", Operand::traceNotPositive, symmetricPreviousKernels,
       symmetricLapack},
      {"general eigenvalues", Operand::random, generalKernels, generalLapack},
      {"eigenvector", Operand::definite, eigenvectorKernels, eigenvectorLapack},
  };
  for (const Job& job : jobs) {
    for (const int n : kOrders) {
      // The two sides of a job are registered next to each other. The strings "kernels" and
      // "lapack" are the keys the reporter looks up, so both places must agree.
      for (const auto& [side, body] : {std::pair{"kernels", &job.kernels}, std::pair{"lapack", &job.lapack}}) {
        const std::string name = std::string(job.name) + "/" + side + "/" + std::to_string(n);
        const Operand operand = job.operand;
        // One run of a job of order 1000 takes up to seconds: a few are enough.
        benchmark::RegisterBenchmark(name.c_str(),
                                     [&operands, operand, n, body = *body](benchmark::State& state) {
                                       // The operand is fetched before the body enters its timed
                                       // loop, so making it is not counted. It is made at first
                                       // use, and a job that is filtered out costs nothing.
                                       body(state, operands.get(operand, n), n);
                                     })
            ->Unit(benchmark::kMillisecond)
            ->MinTime(n >= 1000 ? 0.1 : 0.25);
      }
    }
  }
  benchmark::Initialize(&argc, argv);
  // The reporter gathers times through ReportRuns while the benchmarks run, and prints its table
  // from Finalize when they are done.
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
