/*
 * Builds square matrices with chosen properties from a seeded generator and supplies the norm and
 * product needed to judge results computed from them. The kinds with a prescribed spectrum are
 * assembled from random orthogonal factors and a list of singular values or eigenvalues; the
 * others are drawn element by element and then adjusted. The generator is passed by reference and
 * advances with each draw, so a matrix depends on the seed and on everything drawn before it.
 * Reordering calls or changing how many values a builder draws changes all later matrices.
 */
#pragma once

// Reproducible test matrices for the numeric kernels: column-major, leading dimension n.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace zv::testing {

// splitmix64: the same sequence on every compiler and library.
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  uint64_t next() {
    // Unsigned arithmetic wraps by definition, so the sum may overflow freely.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // Uniform in [-1, 1).
  double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-52 - 1.0; }

 private:
  // The whole state of the generator: a copy of an Rng repeats the same sequence from that point.
  uint64_t state_;
};

enum class Kind { random, symmetric, positiveDefinite, illConditioned, diagonallyDominant };

inline std::string kindName(Kind kind) {
  switch (kind) {
    case Kind::random: return "random";
    case Kind::symmetric: return "symmetric";
    case Kind::positiveDefinite: return "positiveDefinite";
    case Kind::illConditioned: return "illConditioned";
    case Kind::diagonallyDominant: return "diagonallyDominant";
  }
  // Reached only by a value outside the enumerators.
  return "?";
}

// Condition number (2-norm) of the illConditioned kind.
inline constexpr double kIllCondition = 1.0E10;

// A random orthogonal matrix: the product of n reflectors with random directions.
inline std::vector<double> randomOrthogonal(int n, Rng& rng) {
  // The cast comes before the product, so the size is computed in size_t and not in int.
  std::vector<double> q(static_cast<size_t>(n) * n, 0.0);
  for (int i = 0; i < n; ++i) q[i * n + i] = 1.0;
  std::vector<double> v(n);
  for (int r = 0; r < n; ++r) {
    double norm2 = 0.0;
    for (auto& x : v) {
      x = rng.uniform();
      norm2 += x * x;
    }
    // A zero direction defines no reflector and would divide by zero below. Skipping it leaves q
    // orthogonal.
    if (norm2 == 0.0) continue;
    for (int j = 0; j < n; ++j) {  // q := (I - 2 v v' / v'v) q, column by column
      double dot = 0.0;
      for (int i = 0; i < n; ++i) dot += v[i] * q[j * n + i];
      const double f = 2.0 * dot / norm2;
      for (int i = 0; i < n; ++i) q[j * n + i] -= f * v[i];
    }
  }
  return q;
}

// u diag(s) trans(v).
inline std::vector<double> withSingularValues(int n, const std::vector<double>& u, const std::vector<double>& s,
                                              const std::vector<double>& v) {
  std::vector<double> a(static_cast<size_t>(n) * n, 0.0);
  for (int k = 0; k < n; ++k)
    for (int j = 0; j < n; ++j) {
      // Column k of u and column k of v add the term s[k] * u_k * trans(v_k); v[k * n + j] is row
      // j of that column.
      const double f = s[k] * v[k * n + j];
      for (int i = 0; i < n; ++i) a[j * n + i] += u[k * n + i] * f;
    }
  return a;
}

inline std::vector<double> makeMatrix(Kind kind, int n, Rng& rng) {
  std::vector<double> a(static_cast<size_t>(n) * n);
  switch (kind) {
    case Kind::random:
      for (auto& x : a) x = rng.uniform();
      break;
    case Kind::symmetric:
      // Only the lower triangle with the diagonal is drawn, n(n + 1) / 2 values, and each is
      // stored in both places, so symmetry is exact.
      for (int j = 0; j < n; ++j)
        for (int i = j; i < n; ++i) a[j * n + i] = a[i * n + j] = rng.uniform();
      break;
    case Kind::positiveDefinite: {
      // Eigenvalues spread over three decades.
      const auto q = randomOrthogonal(n, rng);
      std::vector<double> lambda(n);
      // uniform() + 1 lies in [0, 2), so the exponent lies in [0, 3) and the eigenvalues run from
      // 1 up to 1000, all positive.
      for (auto& l : lambda) l = std::pow(10.0, 1.5 * (rng.uniform() + 1.0));
      a = withSingularValues(n, q, lambda, q);
      // The products are rounded differently on the two sides of the diagonal, so the lower
      // triangle is copied over the upper one.
      for (int j = 0; j < n; ++j)  // exactly symmetric
        for (int i = j + 1; i < n; ++i) a[i * n + j] = a[j * n + i];
      break;
    }
    case Kind::illConditioned: {
      const auto u = randomOrthogonal(n, rng);
      const auto v = randomOrthogonal(n, rng);
      std::vector<double> s(n, 1.0);
      // The values fall geometrically from 1 to 1 / kIllCondition: for n = 3 they are 1, 1E-5,
      // 1E-10. For n = 1 the loop does not run, which avoids dividing by n - 1 = 0.
      for (int k = 1; k < n; ++k) s[k] = std::pow(kIllCondition, -static_cast<double>(k) / (n - 1));
      a = withSingularValues(n, u, s, v);
      break;
    }
    case Kind::diagonallyDominant:
      for (auto& x : a) x = rng.uniform();
      for (int i = 0; i < n; ++i) {
        double rowSum = 0.0;
        for (int j = 0; j < n; ++j)
          if (j != i) rowSum += std::abs(a[j * n + i]);
        // The diagonal keeps its sign and exceeds the rest of its row by at least 0.5: -0.25
        // beside a row sum of 1 becomes -1.75. Dominance is by rows only; columns may fail it.
        a[i * n + i] = (a[i * n + i] >= 0.0 ? 1.0 : -1.0) * (rowSum + 0.5 + std::abs(a[i * n + i]));
      }
      break;
  }
  return a;
}

// Matrix norms and products for judging results.
inline double norm1(int rows, int cols, const double* a, int lda) {
  // The largest column sum of absolute values; without columns it stays 0.
  double best = 0.0;
  for (int j = 0; j < cols; ++j) {
    double s = 0.0;
    for (int i = 0; i < rows; ++i) s += std::abs(a[j * lda + i]);
    best = std::max(best, s);
  }
  return best;
}

// a (rows x inner) times b (inner x cols), all with leading dimension = their rows.
inline std::vector<double> multiply(int rows, int inner, int cols, const double* a, const double* b) {
  std::vector<double> c(static_cast<size_t>(rows) * cols, 0.0);
  for (int j = 0; j < cols; ++j)
    for (int k = 0; k < inner; ++k) {
      const double f = b[j * inner + k];
      for (int i = 0; i < rows; ++i) c[j * rows + i] += a[k * rows + i] * f;
    }
  return c;
}

// The distance from 1.0 to the next larger double.
inline constexpr double kEps = 0x1.0p-52;

}  // namespace zv::testing
