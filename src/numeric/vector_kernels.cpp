/*
 * Passes each vector operation to the matching CBLAS routine with stride 1, after answering empty
 * input itself, so the library sees only positive lengths.
 */
#include "numeric/vector_kernels.h"

#include <cblas.h>

namespace zv {

void addScaled(int32_t n, double a, const double* x, double* y) {
  if (n <= 0 || a == 0.0) return;
  cblas_daxpy(n, a, x, 1, y, 1);
}

double dotProduct(int32_t n, const double* x, const double* y) {
  if (n <= 0) return 0.0;
  return cblas_ddot(n, x, 1, y, 1);
}

void scaleVector(int32_t n, double a, double* x) {
  if (n <= 0) return;
  cblas_dscal(n, a, x, 1);
}

double sumAbs(int32_t n, const double* x) {
  if (n <= 0) return 0.0;
  return cblas_dasum(n, x, 1);
}

// For (1, -5, 5) the library answers 1 and the result is 2, which leaves 0 free to mean an empty
// vector.
int32_t indexOfMaxAbs(int32_t n, const double* x) {
  if (n < 1) return 0;
  if (n == 1) return 1;
  // The C interface counts from 0.
  return static_cast<int32_t>(cblas_idamax(n, x, 1)) + 1;
}

void swapVectors(int32_t n, double* x, double* y) {
  if (n <= 0) return;
  cblas_dswap(n, x, 1, y, 1);
}

}  // namespace zv
