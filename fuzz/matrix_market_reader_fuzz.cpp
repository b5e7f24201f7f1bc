// The Matrix Market reader over arbitrary bytes, twice on the same open file (readWholeFileTwice).
#include <cstddef>
#include <cstdint>

#include "exchange/matrix_market.h"
#include "exchange_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zv::fuzz::readWholeFileTwice(data, size, "M.MTX", zv::readMatrixMarket);
  return 0;
}
