#pragma once

// Conventions shared by every numerical kernel of the workbench.
//
// Matrices are column-major arrays of 64-bit reals: element (i, j) of a matrix with leading
// dimension lda is at a[(j - 1) * lda + (i - 1)]. Rows, columns, pivot rows and variable
// numbers are counted from 1, as everywhere else in the program; pointers address the first
// element. Orders and leading dimensions are 32-bit; matrix orders never exceed 32767, so the
// 16-bit index arrays can hold every row number. Kernels never allocate: every work array comes
// from the caller, normally as a slice of the value pool's workspace.

#include <cstdint>

namespace zv {

// Status word of a kernel that can reject its input; the method dispatcher stores it in
// methodFailed, so the values are fixed. stopped: the kernel's StopCheck asked it to end early.
enum class KernelStatus : int16_t { ok = 0, failed = 1, stopped = 2 };

// Some thresholds of the methods are single-precision constants. They are compared at the
// value the constant takes when widened to 64 bits, not at the decimal value written.
constexpr double widenedSingle(float value) { return static_cast<double>(value); }

// Below this reciprocal condition estimate a coefficient matrix counts as singular.
inline constexpr double kSingularityThreshold = widenedSingle(1.0E-12f);

// The unit roundoff the eigenvalue iteration tests subdiagonal elements against.
inline constexpr double machineEpsilon = 2.22E-16;

}  // namespace zv
