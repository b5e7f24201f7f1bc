// The card-deck reader over arbitrary deck text: two reads in a row (so that skipping, stepping
// back and rewinding are reached), with the positions and the answers to the name question taken
// from the first bytes. No input may crash it, break the directory or store a value outside the
// new matrix.
#include <cstddef>
#include <cstdint>

#include "exchange/card_reader.h"
#include "exchange_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zv;
  if (size < 3) return 0;
  fuzz::writeFile("DECK.DAT", data + 3, size - 3);
  fuzz::Bench b;
  b.console.type(data[2] & 1 ? "Y\r" : "N\r").type(data[2] & 2 ? "Y\r" : "N\r");
  TextFile deck;
  fuzz::check(deck.openForReading(fuzz::workDirectory() / "DECK.DAT"));
  int16_t current = 1;
  const MatrixName external = makeName("A");
  const char* internal[2] = {"FIRST", "SECOND"};
  for (int k = 0; k < 2; ++k) {
    const int16_t before = b.wb.store.state.matrixCount;
    const auto position = static_cast<int16_t>(data[k] % 5);
    const ReaderError e = readCardDeck(b.wb, deck, current, position, makeName(internal[k]), external);
    fuzz::checkStore(b, e, before);
    fuzz::check(current >= 1);
  }
  return 0;
}
