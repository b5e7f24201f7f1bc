// The card-deck reader over arbitrary deck text: two reads in a row (so that skipping, stepping
// back and rewinding are reached), with the positions and the answers to the name question taken
// from the first bytes. No input may crash it, break the directory or store a value outside the
// new matrix.
#include <cstddef>
#include <cstdint>

#include "exchange/card_reader.h"
#include "exchange/exchange_source.h"
#include "exchange/read_matrix.h"
#include "exchange_fuzz_support.h"
#include "platform/text_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zv;
  if (size < 3) return 0;
  fuzz::writeFile("DECK.DAT", data + 3, size - 3);
  fuzz::Bench b;
  TextFile deck;
  fuzz::check(deck.openForReading(fuzz::workDirectory() / "DECK.DAT"));
  FileLines lines(deck);
  // The k-th question is answered by bit k of the third byte.
  int asked = 0;
  ReadRequest request{.externalName = makeName("A"), .takeOtherName = [&](const MatrixName&, const MatrixName&) {
                        return ((data[2] >> asked++) & 1) != 0;
                      }};
  const char* internal[2] = {"FIRST", "SECOND"};
  for (int k = 0; k < 2; ++k) {
    const int16_t before = b.wb.store.state.matrixCount;
    request.internalName = makeName(internal[k]);
    request.position = static_cast<int16_t>(data[k] % 5);
    ReaderError e = ReaderError::None;
    {
      ReadMatrix into(b.wb);
      e = readCardDeck(lines, request, into);
    }
    fuzz::checkStore(b, e, before);
    fuzz::check(request.currentNumber >= 1);
  }
  return 0;
}
