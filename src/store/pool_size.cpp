/*
 * Weighs the bytes a pool's doubles take against what the machine gives, and words the refusal.
 */
#include "store/pool_size.h"

namespace zv {

std::optional<std::string> poolMemoryShortfall(int32_t size, uint64_t machineBytes) {
  constexpr uint64_t kMegabyte = 1024 * 1024;
  // A negative size counts as 0 bytes; cast as it is, it would become a huge unsigned need.
  const uint64_t need = static_cast<uint64_t>(size > 0 ? size : 0) * sizeof(double);
  if (need <= machineBytes) return std::nullopt;
  return "a pool of " + std::to_string(size) + " values needs " + std::to_string((need + kMegabyte - 1) / kMegabyte) +
         " MB; this machine gives at most " + std::to_string(machineBytes / kMegabyte) + " MB";
}

}  // namespace zv
