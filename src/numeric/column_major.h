#pragma once

// One-based views used inside the kernels so that each loop reads like the published algorithm
// it follows. Not part of the kernels' interface: the public view of a matrix's values is
// ColumnMajor (store/column_major.h, handed out by MatrixRef::view()), from which a kernel's
// Matrix1 is made (its leading dimension the view's rows).

#include <cstdint>

#include "store/column_major.h"

namespace zv::detail {

template <class Real>
class Matrix1 {
 public:
  Matrix1(Real* base, int32_t lda) noexcept : base_(base), lda_(lda) {}
  explicit Matrix1(ColumnMajor<Real> view) noexcept : base_(view.values()), lda_(view.rows()) {}
  Real& operator()(int32_t i, int32_t j) const noexcept { return base_[(j - 1) * lda_ + (i - 1)]; }
  Real* at(int32_t i, int32_t j) const noexcept { return base_ + ((j - 1) * lda_ + (i - 1)); }

 private:
  Real* base_;
  int32_t lda_;
};

template <class Real>
class Vector1 {
 public:
  explicit Vector1(Real* base) noexcept : base_(base) {}
  Real& operator()(int32_t i) const noexcept { return base_[i - 1]; }
  Real* at(int32_t i) const noexcept { return base_ + (i - 1); }

 private:
  Real* base_;
};

}  // namespace zv::detail
