#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zv {

// A run of fixed-width integers (pivot rows, permutations, the symmetric solver's index table)
// kept inside real-valued storage. The methods take their integer work arrays from the same
// pool workspace as their vectors; elements are moved in and out by byte copy, so the storage
// keeps its type as an array of reals and nothing is reinterpreted.
template <class Int>
class IndexArray {
 public:
  // storage: at least count * sizeof(Int) bytes, for example realsFor(count) reals.
  IndexArray(void* storage, int32_t count) noexcept
      : bytes_(static_cast<unsigned char*>(storage)), count_(count) {}

  // Element i, counted from 1 like the values the arrays hold.
  Int operator()(int32_t i) const noexcept {
    Int value;
    std::memcpy(&value, bytes_ + offset(i), sizeof value);
    return value;
  }
  void set(int32_t i, Int value) const noexcept { std::memcpy(bytes_ + offset(i), &value, sizeof value); }
  void swap(int32_t i, int32_t j) const noexcept {
    Int first = (*this)(i);
    set(i, (*this)(j));
    set(j, first);
  }

  int32_t size() const noexcept { return count_; }
  // First byte after the array, where a following array of the same workspace may start.
  void* end() const noexcept { return bytes_ + static_cast<std::size_t>(count_) * sizeof(Int); }

  // Reals of workspace that hold count entries: a 16-bit array of n entries takes n/4 + 1.
  static constexpr int32_t realsFor(int32_t count) noexcept {
    return count * static_cast<int32_t>(sizeof(Int)) / static_cast<int32_t>(sizeof(double)) + 1;
  }

 private:
  static std::size_t offset(int32_t i) noexcept { return static_cast<std::size_t>(i - 1) * sizeof(Int); }

  unsigned char* bytes_;
  int32_t count_;
};

using PivotIndex = IndexArray<int16_t>;

}  // namespace zv
