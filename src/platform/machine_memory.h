#pragma once
// How much memory this machine lets the program have: its physical memory, and the address
// space limit of the process (RLIMIT_AS) when that is lower.

#include <cstdint>

namespace zv {

// In bytes; the largest value when the system tells neither.
uint64_t machineMemoryBytes();

}  // namespace zv
