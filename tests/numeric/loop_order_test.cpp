// The kernels whose loops run in another order than the published algorithms write them give
// the same bits as the published order: the Hessenberg reduction (reflector sums side by side and
// down the columns), the eigenvector's pivot search (column by column) and the symmetric
// elimination (column by column with the multipliers aside).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "numeric/eigenvector.h"
#include "numeric/hessenberg.h"
#include "numeric/symmetric_solver.h"
#include "published_loops.h"
#include "test_matrices.h"

namespace zv {
namespace {

using testing::Kind;
using testing::Rng;

// Copies the raw bytes so that == on the results is stricter than on doubles: 0.0 and -0.0 differ,
// while a NaN equals another NaN of the same pattern.
std::vector<uint64_t> bits(const double* values, size_t count) {
  std::vector<uint64_t> out(count);
  std::memcpy(out.data(), values, count * sizeof(double));
  return out;
}
std::vector<uint64_t> bits(const std::vector<double>& values) { return bits(values.data(), values.size()); }

// Integers in -1..2: many equal magnitudes for the pivot search, and zeros of both signs (an
// update that should be left out shows on a -0).
std::vector<double> smallIntegers(int n, Rng& rng, bool symmetric) {
  std::vector<double> a(static_cast<size_t>(n) * n);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      // Only the entries on and below the diagonal are drawn; each is mirrored below, so both
      // triangles agree even in the sign of a zero.
      if (symmetric && i < j) continue;
      // Adding 0.5 before floor rounds to the nearest integer: a draw of 0.3 gives floor(1.1) = 1,
      // and -0.1 gives floor(0.3) = 0.
      a[j * n + i] = std::floor(rng.uniform() * 2.0 + 0.5);
      // The second draw is taken only for a zero, so the number of draws depends on the values
      // met.
      if (a[j * n + i] == 0.0 && rng.uniform() < 0.0) a[j * n + i] = -0.0;
      if (symmetric) a[i * n + j] = a[j * n + i];
    }
  return a;
}

// One input matrix, stored by columns without padding (row i, column j at a[j * n + i]); what
// names it in failure messages.
struct Case {
  std::string what;
  int n;
  std::vector<double> a;
};

// Random, definite, small-integer and sparse matrices of orders on both sides of the kernels'
// lane, strip and room limits.
std::vector<Case> cases(bool symmetric) {
  std::vector<Case> out;
  // One generator feeds the whole list, so adding or moving a case changes the matrices after it.
  // Each call starts again from the same seed, and the Hessenberg and eigenvector tests therefore
  // see the same 44 matrices, four for each of 11 orders.
  Rng rng(77);
  for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 17, 40}) {
    const std::string order = " n=" + std::to_string(n);
    out.push_back({"definite" + order, n, testing::makeMatrix(Kind::positiveDefinite, n, rng)});
    out.push_back({"integers" + order, n, smallIntegers(n, rng, symmetric)});
    auto sparse = testing::makeMatrix(symmetric ? Kind::positiveDefinite : Kind::random, n, rng);
    // Clears an entry together with its mirror image, which keeps a symmetric matrix symmetric;
    // the diagonal is left alone.
    for (int j = 0; j < n; ++j)
      for (int i = j + 1; i < n; ++i)
        if (rng.uniform() < -0.2) sparse[j * n + i] = sparse[i * n + j] = 0.0;  // two in five
    out.push_back({"sparse" + order, n, sparse});
    if (!symmetric) out.push_back({"random" + order, n, testing::makeMatrix(Kind::random, n, rng)});
    if (symmetric) {
      auto dominant = smallIntegers(n, rng, true);
      for (int i = 0; i < n; ++i) dominant[i * n + i] += n + 2.0;
      out.push_back({"dominant integers" + order, n, dominant});
      out.push_back({"indefinite" + order, n, testing::makeMatrix(Kind::symmetric, n, rng)});
    }
  }
  return out;
}

TEST(LoopOrder, HessenbergReductionGivesThePublishedBits) {
  for (const Case& c : cases(false)) {
    SCOPED_TRACE(c.what);
    // The larger leading dimension leaves three spare rows under each column, which shows up code
    // that confuses lda with n.
    for (const int lda : {c.n, c.n + 3}) {
      // The spare rows keep the filler -7. For n = 2 and lda = 5, elements 2 to 4 and 7 to 9 are
      // filler, and since whole arrays are compared, a stray write there by the kernel alone fails
      // the test.
      std::vector<double> kernel(static_cast<size_t>(lda) * c.n, -7.0);
      for (int j = 0; j < c.n; ++j)
        for (int i = 0; i < c.n; ++i) kernel[j * lda + i] = c.a[j * c.n + i];
      // Copied before the kernel runs, as both reductions work in place.
      std::vector<double> published = kernel, v(c.n), w(c.n), pv(c.n), pw(c.n);
      hessenbergReduce(kernel.data(), lda, c.n, v.data(), w.data());
      testing::published::hessenbergReduce(published.data(), lda, c.n, pv.data(), pw.data());
      EXPECT_EQ(bits(kernel), bits(published)) << "lda " << lda;
    }
  }
}

TEST(LoopOrder, EigenvectorGivesThePublishedBits) {
  std::vector<Case> all = cases(false);
  Rng rng(3);
  auto notFinite = testing::makeMatrix(Kind::random, 5, rng);
  // Element 1 is row 1 of column 0 and element 23 is row 3 of column 4, so a[0] stays finite and
  // so does the shift made from it below.
  notFinite[1] = std::numeric_limits<double>::quiet_NaN();  // never a pivot
  notFinite[23] = std::numeric_limits<double>::infinity();
  all.push_back({"not finite n=5", 5, notFinite});
  for (const Case& c : all) {
    // The last shift lies 0.25 off the first diagonal element, so it follows the matrix instead of
    // being fixed.
    for (const double lambda : {0.0, 1.0, c.a[0] + 0.25}) {
      SCOPED_TRACE(c.what + " lambda " + std::to_string(lambda));
      const int32_t n = c.n;
      // Everything one call reads or writes, held separately for the kernel and the published
      // loops so that neither sees the other's results.
      struct Run {
        std::vector<double> a, w, x, indices;
        KernelStatus status = KernelStatus::ok;
      };
      auto prepare = [&] {
        return Run{c.a, std::vector<double>(n), std::vector<double>(n),
                   std::vector<double>(2 * PivotIndex::realsFor(n))};
      };
      Run kernel = prepare();
      Run published = prepare();
      // The second index list starts where the first ends, so both lie in one vector of doubles
      // and a single comparison of indices covers them.
      const IndexArray<int16_t> kp(kernel.indices.data(), n), kq(kp.end(), n);
      const IndexArray<int16_t> pp(published.indices.data(), n), pq(pp.end(), n);
      kernel.status = eigenvectorFor(kernel.a.data(), n, n, lambda, kernel.w.data(), kernel.x.data(), kp, kq);
      published.status = testing::published::eigenvectorFor(published.a.data(), n, n, lambda, published.w.data(),
                                                            published.x.data(), pp, pq);
      // The statuses need only be equal, not ok: an input on which both give up in the same way
      // still passes.
      EXPECT_EQ(kernel.status, published.status);
      EXPECT_EQ(bits(kernel.x), bits(published.x));
      // The matrix left behind is compared too, so a difference in the elimination shows even
      // where x happens to agree.
      EXPECT_EQ(bits(kernel.a), bits(published.a));
      EXPECT_EQ(bits(kernel.indices), bits(published.indices));
    }
  }
}

TEST(LoopOrder, SymmetricEliminationGivesThePublishedBits) {
  // One call of the solver's callback. The ratio is compared as a number, not by its bits.
  struct Report {
    double ratio;
    int32_t pivotVariable, variable;
    bool operator==(const Report&) const = default;
  };
  for (const Case& c : cases(true)) {
    const int32_t n = c.n;
    if (n < 3) continue;  // orders 1 and 2 are solved in closed form
    SCOPED_TRACE(c.what);
    const int32_t nt = n * (n + 1) / 2;
    // Packs one triangle by columns, each from its diagonal down. For n = 3 the order is (0,0),
    // (1,0), (2,0), (1,1), (2,1), (2,2), which makes nt = 6.
    std::vector<double> packed;
    for (int j = 0; j < n; ++j)
      for (int i = j; i < n; ++i) packed.push_back(c.a[j * n + i]);
    // Adds n zeros behind the triangle, giving 9 elements for n = 3; this tail takes part in the
    // bit comparison as well.
    packed.resize(nt + n);
    // Only the kernel takes the multipliers array; it is scratch space here and is not compared.
    std::vector<double> kernel = packed, published = packed, multipliers(n);
    std::vector<int32_t> kernelTable(2 * n), publishedTable(2 * n);
    std::vector<Report> kernelReports, publishedReports;
    // The callback holds kernelReports by reference, so that vector has to be declared before the
    // solver and outlive it.
    const SymmetricSolver solver([&](double ratio, int32_t pivot, int32_t variable) {
      kernelReports.push_back({ratio, pivot, variable});
    });
    const KernelStatus kernelStatus =
        solver.symmetricFactor(kernel.data(), IndexArray<int32_t>(kernelTable.data(), 2 * n), n, multipliers.data());
    const KernelStatus publishedStatus =
        testing::published::symmetricFactor(published.data(), IndexArray<int32_t>(publishedTable.data(), 2 * n), n,
                                            [&](double ratio, int32_t pivot, int32_t variable) {
                                              publishedReports.push_back({ratio, pivot, variable});
                                            });
    EXPECT_EQ(kernelStatus, publishedStatus);
    EXPECT_EQ(bits(kernel), bits(published));
    EXPECT_EQ(kernelTable, publishedTable);
    // Vector equality also checks the number and the order of the reports, so the kernel must
    // report the same pivots in the same sequence.
    EXPECT_EQ(kernelReports, publishedReports);
  }
}

}  // namespace
}  // namespace zv
