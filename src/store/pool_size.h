#pragma once
// The sizes a value pool may have, and whether this machine can give one.

#include <cstdint>
#include <optional>
#include <string>

#include "store/value_pool.h"

namespace zv {

inline constexpr int32_t kMinPoolSize = kDefaultPoolSize;
// The capture buffer's position is counted in 16-bit words (four to a value) in 32 bits.
inline constexpr int32_t kMaxPoolSize = 500'000'000;

constexpr bool isPoolSize(int64_t size) { return size >= kMinPoolSize && size <= kMaxPoolSize; }

// Why this machine, which gives the program at most `machineBytes` bytes, cannot hold a pool of
// `size` values: "a pool of N values needs M MB; this machine gives at most K MB", in MB of
// 1,048,576 bytes, the need rounded up and what the machine gives rounded down, so that a
// refusal never shows two equal figures. nullopt when the pool fits.
std::optional<std::string> poolMemoryShortfall(int32_t size, uint64_t machineBytes);

}  // namespace zv
