#pragma once
// The one array that holds every matrix value in memory, and the allocation that makes room in
// it by writing matrices to their files, reusing or dropping their blocks and compacting the
// pinned ones to the bottom.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

#include "store/store_context.h"

namespace zv {

// The pool's size when nothing else is asked for.
inline constexpr int32_t kDefaultPoolSize = 5000;

// The values, counted from position 1. The size is fixed when a problem opens (reset); the
// storage comes zeroed from the system, so the pages of a large pool cost memory only once a
// value is written there.
class ValuePool {
 public:
  explicit ValuePool(int32_t size = kDefaultPoolSize) { reset(size); }
  ValuePool(const ValuePool&) = delete;
  ValuePool& operator=(const ValuePool&) = delete;

  // A fresh pool of `size` values, all 0.0; every position handed out before is void.
  void reset(int32_t size);
  int32_t size() const { return size_; }
  double& at(int32_t position) { return *checked(position); }
  double* ptr(int32_t position) { return checked(position); }
  const double* ptr(int32_t position) const { return checked(position); }
  // Every value, position 1 first.
  std::span<double> all() { return {values_.get(), static_cast<size_t>(size_)}; }
  std::span<const double> all() const { return {values_.get(), static_cast<size_t>(size_)}; }

 private:
  double* checked(int32_t position) const;
  struct Release {
    void operator()(double* p) const { std::free(p); }
  };
  std::unique_ptr<double[], Release> values_;
  int32_t size_ = 0;
};

// Reserves n consecutive values of the general area; position receives the first. Positions the
// caller holds in `pointers` are corrected when compaction moves their block. False: nothing was
// allocated (matrices may have been written to their files and dropped on the way).
bool allocateValues(StoreContext ctx, int32_t n, int32_t& position, std::span<int32_t> pointers = {});

// Sets n consecutive values to 0.0.
void zeroValues(int32_t n, double* values);

}  // namespace zv
