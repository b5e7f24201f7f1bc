#pragma once
// A plain column-major view of a matrix's values, the layout of every matrix of the program:
// element (i, j), both from 1, is values[(j - 1) x rows + (i - 1)]. The index formula is written
// here once; the store hands it out through MatrixRef (store/matrix_ref.h), and numeric code
// takes it as it is (numeric/column_major.h builds its kernels' views from it).

#include <cstddef>
#include <cstdint>

namespace zv {

template <class Real>
class ColumnMajor {
 public:
  constexpr ColumnMajor(Real* values, int32_t rows, int32_t cols) noexcept
      : values_(values), rows_(rows), cols_(cols) {}

  Real* values() const noexcept { return values_; }
  int32_t rows() const noexcept { return rows_; }
  int32_t cols() const noexcept { return cols_; }
  int32_t size() const noexcept { return rows_ * cols_; }

  // The offset of element (i, j) from the first value.
  constexpr size_t offset(int32_t i, int32_t j) const noexcept {
    return static_cast<size_t>(j - 1) * static_cast<size_t>(rows_) + static_cast<size_t>(i - 1);
  }
  Real& operator()(int32_t i, int32_t j) const noexcept { return values_[offset(i, j)]; }
  // The first value of column j.
  Real* column(int32_t j) const noexcept { return values_ + offset(1, j); }

 private:
  Real* values_;
  int32_t rows_;
  int32_t cols_;
};

template <class Real>
ColumnMajor(Real*, int32_t, int32_t) -> ColumnMajor<Real>;

}  // namespace zv
