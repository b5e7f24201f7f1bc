// The worksheet reader over arbitrary bytes, twice in a row on the same stream (the second read
// goes on after the first). No input may crash it, break the directory or store a value outside
// the new matrix.
#include <cstddef>
#include <cstdint>

#include "exchange/byte_stream.h"
#include "exchange/read_matrix.h"
#include "exchange/worksheet_reader.h"
#include "exchange_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zv;
  fuzz::writeFile("SHEET.WKS", data, size);
  fuzz::Bench b;
  ByteStream in;
  fuzz::check(in.openForReading(fuzz::workDirectory() / "SHEET.WKS"));
  const char* names[2] = {"FIRST", "SECOND"};
  for (const char* name : names) {
    const int16_t before = b.wb.store.state.matrixCount;
    ReadRequest request{.internalName = makeName(name)};
    ReaderError e = ReaderError::None;
    {
      ReadMatrix into(b.wb);
      e = readWorksheet(in, request, into);
    }
    fuzz::checkStore(b, e, before);
  }
  return 0;
}
