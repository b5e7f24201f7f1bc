// The numeric kernels beside the LAPACK routines for the same job, at order 69 (the largest
// square matrix the value pool holds). After the runs a table gives each job's time ratio
// kernels / LAPACK.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "../tests/numeric/lapack.h"
#include "../tests/numeric/test_matrices.h"
#include "numeric/hessenberg.h"
#include "numeric/lu_factorisation.h"
#include "numeric/tridiagonal.h"

namespace {

constexpr int kOrder = 69;

using zv::testing::Kind;

std::vector<double> matrixOf(Kind kind) {
  zv::testing::Rng rng(12345);
  return zv::testing::makeMatrix(kind, kOrder, rng);
}

double norm1(const std::vector<double>& a) { return zv::testing::norm1(kOrder, kOrder, a.data(), kOrder); }

// The workspace the methods are given: pivot rows in n/4 + 1 reals, then n reals.
struct Workspace {
  std::vector<double> reals = std::vector<double>(zv::PivotIndex::realsFor(kOrder) + 2 * kOrder);
  zv::PivotIndex pivots{reals.data(), kOrder};
  double* vector = reals.data() + zv::PivotIndex::realsFor(kOrder);
};

void luSolveKernels(benchmark::State& state) {
  const auto a = matrixOf(Kind::random);
  std::vector<double> work(a.size()), b(kOrder);
  Workspace ws;
  for (auto _ : state) {
    work = a;
    std::fill(b.begin(), b.end(), 1.0);
    const double rcond = zv::factorWithCondition(work.data(), kOrder, kOrder, ws.pivots, ws.vector);
    if (!zv::conditionTooSmall(rcond)) zv::luSolve(work.data(), kOrder, kOrder, ws.pivots, b.data());
    benchmark::DoNotOptimize(b.data());
  }
}

void luSolveLapack(benchmark::State& state) {
  const auto a = matrixOf(Kind::random);
  std::vector<double> work(a.size()), b(kOrder), scratch(4 * kOrder);
  std::vector<int> ipiv(kOrder), iwork(kOrder);
  const int n = kOrder, one = 1;
  for (auto _ : state) {
    work = a;
    std::fill(b.begin(), b.end(), 1.0);
    const double anorm = norm1(work);
    int info = 0;
    double rcond = 0.0;
    dgetrf_(&n, &n, work.data(), &n, ipiv.data(), &info);
    dgecon_("1", &n, work.data(), &n, &anorm, &rcond, scratch.data(), iwork.data(), &info, 1);
    if (rcond >= zv::kSingularityThreshold)
      dgetrs_("N", &n, &one, work.data(), &n, ipiv.data(), b.data(), &n, &info, 1);
    benchmark::DoNotOptimize(b.data());
  }
}

void inverseKernels(benchmark::State& state) {
  const auto a = matrixOf(Kind::random);
  std::vector<double> work(a.size());
  Workspace ws;
  for (auto _ : state) {
    work = a;
    const double rcond = zv::factorWithCondition(work.data(), kOrder, kOrder, ws.pivots, ws.vector);
    if (!zv::conditionTooSmall(rcond))
      zv::luDeterminantInverse(work.data(), kOrder, kOrder, ws.pivots, nullptr, ws.vector, 1);
    benchmark::DoNotOptimize(work.data());
  }
}

void inverseLapack(benchmark::State& state) {
  const auto a = matrixOf(Kind::random);
  const int n = kOrder, lwork = 64 * kOrder;
  std::vector<double> work(a.size()), scratch(lwork);
  std::vector<int> ipiv(kOrder), iwork(kOrder);
  for (auto _ : state) {
    work = a;
    const double anorm = norm1(work);
    int info = 0;
    double rcond = 0.0;
    dgetrf_(&n, &n, work.data(), &n, ipiv.data(), &info);
    dgecon_("1", &n, work.data(), &n, &anorm, &rcond, scratch.data(), iwork.data(), &info, 1);
    if (rcond >= zv::kSingularityThreshold) dgetri_(&n, work.data(), &n, ipiv.data(), scratch.data(), &lwork, &info);
    benchmark::DoNotOptimize(work.data());
  }
}

void symmetricKernels(benchmark::State& state, bool positiveDefinite) {
  const auto a = matrixOf(positiveDefinite ? Kind::positiveDefinite : Kind::symmetric);
  std::vector<double> work(a.size()), d(kOrder), e(kOrder);
  int32_t sweeps = 0;
  for (auto _ : state) {
    work = a;
    sweeps = zv::householderPath(kOrder, work.data(), kOrder, d.data(), e.data());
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
  if (sweeps < 1000) return sweeps;
  double offDiagonal = 0.0, magnitude = 0.0;
  for (int32_t i = 0; i < n; ++i) {
    offDiagonal += e[i];
    magnitude += std::abs(d[i]);
  }
  if (offDiagonal <= magnitude / 1.0E6) return sweeps;
  for (int32_t j = 0; j < n; ++j)
    for (int32_t i = 0; i < n; ++i)
      if (i > j + 1 || j > i + 1) a[j * n + i] = 0.0;
  zv::hessenbergEigenvalues(n, a, n, d);
  return sweeps;
}

void symmetricPreviousKernels(benchmark::State& state, bool positiveDefinite) {
  const auto a = matrixOf(positiveDefinite ? Kind::positiveDefinite : Kind::symmetric);
  std::vector<double> work(a.size()), d(kOrder), e(kOrder);
  int32_t sweeps = 0;
  for (auto _ : state) {
    work = a;
    sweeps = previousHouseholderPath(kOrder, work.data(), d.data(), e.data());
    benchmark::DoNotOptimize(d.data());
  }
  state.SetLabel(std::to_string(sweeps) + " sweeps");
}

void symmetricLapack(benchmark::State& state, bool positiveDefinite) {
  const auto a = matrixOf(positiveDefinite ? Kind::positiveDefinite : Kind::symmetric);
  const int n = kOrder, lwork = 66 * kOrder;
  std::vector<double> work(a.size()), w(kOrder), scratch(lwork);
  for (auto _ : state) {
    work = a;
    int info = 0;
    dsyev_("N", "L", &n, work.data(), &n, w.data(), scratch.data(), &lwork, &info, 1, 1);
    benchmark::DoNotOptimize(w.data());
  }
}

void generalKernels(benchmark::State& state) {
  const auto a = matrixOf(Kind::random);
  std::vector<double> work(a.size()), wr(kOrder), w(kOrder);
  for (auto _ : state) {
    work = a;
    zv::hessenbergPath(kOrder, work.data(), kOrder, wr.data(), w.data());
    benchmark::DoNotOptimize(wr.data());
  }
}

void generalLapack(benchmark::State& state) {
  const auto a = matrixOf(Kind::random);
  const int n = kOrder, lwork = 72 * kOrder, one = 1;
  std::vector<double> work(a.size()), wr(kOrder), wi(kOrder), scratch(lwork), unused(1);
  for (auto _ : state) {
    work = a;
    int info = 0;
    dgeev_("N", "N", &n, work.data(), &n, wr.data(), wi.data(), unused.data(), &one, unused.data(), &one,
           scratch.data(), &lwork, &info, 1, 1);
    benchmark::DoNotOptimize(wr.data());
  }
}

// Console output as usual, then the ratio of the two implementations of each job; a run is
// named job/kernels or job/lapack.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      const std::string name = run.benchmark_name();
      const auto slash = name.find('/');
      if (slash == std::string::npos) continue;
      times_[name.substr(0, slash)][name.substr(slash + 1)] = run.GetAdjustedRealTime();
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-34s %14s %14s %8s\n", "job (n = 69), real time in ns", "kernels", "LAPACK", "ratio");
    for (const auto& [job, times] : times_) {
      const auto kernels = times.find("kernels");
      const auto lapack = times.find("lapack");
      if (kernels == times.end() || lapack == times.end()) continue;
      std::printf("%-34s %14.1f %14.1f %8.2f\n", job.c_str(), kernels->second, lapack->second,
                  kernels->second / lapack->second);
    }
  }

 private:
  std::map<std::string, std::map<std::string, double>> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("lu+condition+solve/kernels", luSolveKernels);
  benchmark::RegisterBenchmark("lu+condition+solve/lapack", luSolveLapack);
  benchmark::RegisterBenchmark("inverse/kernels", inverseKernels);
  benchmark::RegisterBenchmark("inverse/lapack", inverseLapack);
  benchmark::RegisterBenchmark("symmetric eigenvalues (definite)/kernels", symmetricKernels, true);
  benchmark::RegisterBenchmark("symmetric eigenvalues (definite)/lapack", symmetricLapack, true);
  benchmark::RegisterBenchmark("symmetric eigenvalues (indefinite)/kernels", symmetricKernels, false);
  benchmark::RegisterBenchmark("symmetric eigenvalues (indefinite)/lapack", symmetricLapack, false);
  benchmark::RegisterBenchmark("symmetric (definite), previous fallback/kernels", symmetricPreviousKernels, true);
  benchmark::RegisterBenchmark("symmetric (definite), previous fallback/lapack", symmetricLapack, true);
  benchmark::RegisterBenchmark("symmetric (indefinite), previous fallback/kernels", symmetricPreviousKernels, false);
  benchmark::RegisterBenchmark("symmetric (indefinite), previous fallback/lapack", symmetricLapack, false);
  benchmark::RegisterBenchmark("general eigenvalues/kernels", generalKernels);
  benchmark::RegisterBenchmark("general eigenvalues/lapack", generalLapack);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
