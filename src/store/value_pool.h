#pragma once
// The one array that holds every matrix value in memory, and the allocation that makes room in
// it by writing matrices to their files, reusing or dropping their blocks and compacting the
// pinned ones to the bottom.

#include <array>
#include <cstdint>
#include <span>

#include "store/store_context.h"

namespace zv {

inline constexpr int32_t kPoolSize = 5000;

struct ValuePool {
  std::array<double, kPoolSize> values{};
  // Positions are counted from 1.
  double& at(int32_t position) { return values.at(static_cast<size_t>(position - 1)); }
  double* ptr(int32_t position) { return &values.at(static_cast<size_t>(position - 1)); }
  const double* ptr(int32_t position) const { return &values.at(static_cast<size_t>(position - 1)); }
};

// Reserves n consecutive values of the general area; position receives the first. Positions the
// caller holds in `pointers` are corrected when compaction moves their block. False: nothing was
// allocated (matrices may have been written to their files and dropped on the way).
bool allocateValues(StoreContext ctx, int32_t n, int32_t& position, std::span<int32_t> pointers = {});

// Sets n consecutive values to 0.0.
void zeroValues(int32_t n, double* values);

}  // namespace zv
