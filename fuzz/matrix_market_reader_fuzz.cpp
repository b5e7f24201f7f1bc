// The Matrix Market reader over arbitrary bytes, twice on the same open file (each reading takes
// the file from its start, as the file manager reads it). No input may crash it, break the
// directory or store a value outside the new matrix; both readings end alike.
#include <cstddef>
#include <cstdint>

#include "exchange/byte_stream.h"
#include "exchange/matrix_market.h"
#include "exchange/read_matrix.h"
#include "exchange_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zv;
  fuzz::writeFile("M.MTX", data, size);
  fuzz::Bench b;
  ByteStream in;
  fuzz::check(in.openForReading(fuzz::workDirectory() / "M.MTX"));
  const char* names[2] = {"FIRST", "SECOND"};
  ReaderError first = ReaderError::None;
  for (int k = 0; k < 2; ++k) {
    const int16_t before = b.wb.store.state.matrixCount;
    ReadRequest request{.internalName = makeName(names[k])};
    ReaderError e = ReaderError::None;
    fuzz::check(in.rewind());
    {
      ReadMatrix into(b.wb);
      e = readMatrixMarket(in, request, into);
    }
    fuzz::checkStore(b, e, before);
    // A matrix read names no place of an error.
    if (e == ReaderError::None) fuzz::check(request.where.empty());
    if (k == 0) first = e;
    fuzz::check(e == first);
  }
  return 0;
}
