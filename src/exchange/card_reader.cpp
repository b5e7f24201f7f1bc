#include "exchange/card_reader.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "exchange/card_deck.h"
#include "format/formatter.h"
#include "platform/text_case.h"

namespace zv {

namespace {

using namespace card_deck;

// The deck's lines as records for formatRead.
class DeckRecords final : public RecordSource {
 public:
  explicit DeckRecords(LineSource& deck) : deck_(deck) {}
  bool nextRecord(std::string& record) override { return deck_.readRecord(record) == LineStatus::Ok; }

 private:
  LineSource& deck_;
};

// Where the values of a stretch or string go: rows from `row` on in column `column` of the
// matrix being read. Without a sink their cards are passed over.
struct Place {
  MatrixSink* sink = nullptr;
  int32_t column = 0;
  int32_t row = 0;
};

struct MatrixHeader {
  int32_t cols = 0, rows = 0, form = 0, type = 0;
  MatrixName name{};
};

const Format& headerFormat() {
  static const Format header("(4I8,A8)");
  return header;
}

// A card that cannot be read is as fatal as one that is missing: both end the matrix early.
ReaderError readMatrixHeader(DeckRecords& deck, MatrixHeader& h) {
  h = MatrixHeader{};
  h.name.fill(' ');
  const std::array<FormatTarget, 5> targets = {&h.cols, &h.rows, &h.form, &h.type, std::span<char>(h.name)};
  return formatRead(deck, headerFormat(), targets) == ReadResult::Ok ? ReaderError::None : ReaderError::PrematureEnd;
}

bool readIntegers(DeckRecords& deck, std::span<int32_t> values) {
  std::array<FormatTarget, 3> targets;
  for (size_t k = 0; k < values.size(); ++k) targets[k] = &values[k];
  return formatRead(deck, headerFormat(), std::span<const FormatTarget>(targets.data(), values.size())) ==
         ReadResult::Ok;
}

// n values, five to a card, to their place.
bool readValues(DeckRecords& deck, int32_t n, const Place& place) {
  static const Format card("(5E16.9)");
  std::string passed;
  for (int32_t k = 0; k < n; k += kValuesPerCard) {
    const int32_t onCard = std::min(kValuesPerCard, n - k);
    if (place.sink == nullptr) {
      if (!deck.nextRecord(passed)) return false;
      continue;
    }
    std::array<double, kValuesPerCard> values{};
    std::array<FormatTarget, kValuesPerCard> targets;
    for (int32_t m = 0; m < onCard; ++m) targets[static_cast<size_t>(m)] = &values[static_cast<size_t>(m)];
    if (formatRead(deck, card, std::span<const FormatTarget>(targets.data(), static_cast<size_t>(onCard))) !=
        ReadResult::Ok)
      return false;
    for (int32_t m = 0; m < onCard; ++m) {
      // The text NaN or Inf reads as a number, but a card value must be a finite one.
      const double v = values[static_cast<size_t>(m)];
      if (!std::isfinite(v)) return false;
      place.sink->set(place.row + k + m, place.column, v);
    }
  }
  return true;
}

// The columns of a matrix up to and including its end card. With a sink the values are stored;
// without, their cards are passed over. Every stretch and string is checked against the matrix's
// rows and columns before a value is read, so no card can place a value outside the matrix.
ReaderError readColumns(DeckRecords& deck, const MatrixHeader& h, MatrixSink* sink) {
  constexpr ReaderError kDamaged = ReaderError::PrematureEnd;
  for (;;) {
    std::array<int32_t, 3> column{};
    if (!readIntegers(deck, column)) return kDamaged;
    const auto [j, first, count] = column;
    if (count < 0) return kDamaged;
    if (j == h.cols + 1) return readValues(deck, count, Place{}) ? ReaderError::None : kDamaged;
    if (j < 1 || j > h.cols) return kDamaged;
    if (first > 0) {
      if (count > h.rows - first + 1) return kDamaged;
      if (!readValues(deck, count, Place{sink, j, first})) return kDamaged;
      continue;
    }
    if (first < 0) return kDamaged;
    for (int32_t remaining = count; remaining > 0;) {
      std::array<int32_t, 1> stringHeader{};
      static const Format single("(I8)");
      const FormatTarget target = &stringHeader[0];
      if (formatRead(deck, single, {&target, 1}) != ReadResult::Ok) return kDamaged;
      const int32_t start = stringHeader[0] % kStringUnit;
      const int32_t length = stringHeader[0] / kStringUnit;
      if (stringHeader[0] <= 0 || start < 1 || length < 1 || length > remaining || length > h.rows - start + 1)
        return kDamaged;
      if (!readValues(deck, length, Place{sink, j, start})) return kDamaged;
      remaining -= length;
    }
  }
}

}  // namespace

ReaderError readCardDeck(LineSource& deck, ReadRequest& request, MatrixSink& into) {
  DeckRecords records(deck);
  int16_t& currentNumber = request.currentNumber;
  if (request.position < currentNumber || currentNumber < 1) {
    deck.rewind();
    currentNumber = 1;
  }
  for (;;) {
    const int64_t start = deck.tell();
    auto fail = [&](ReaderError error) {
      deck.seek(start);
      return error;
    };
    MatrixHeader h;
    if (const ReaderError e = readMatrixHeader(records, h); e != ReaderError::None) return fail(e);
    // Decks written by other programs may name their matrices in lower case.
    const bool sameName = sameIgnoringCase(nameView(h.name), nameView(request.externalName));
    const bool taken = request.position == 0 ? sameName : currentNumber == request.position;
    if (!taken) {
      if (const ReaderError e = readColumns(records, h, nullptr); e != ReaderError::None) return fail(e);
      ++currentNumber;
      continue;
    }
    if (!sameName && !(request.takeOtherName && request.takeOtherName(request.externalName, h.name)))
      return fail(ReaderError::Declined);
    if (h.type > RealType) return fail(ReaderError::Complex);
    if (const ReaderError e = into.create(request.internalName, h.rows, h.cols); e != ReaderError::None) return fail(e);
    if (const ReaderError e = readColumns(records, h, &into); e != ReaderError::None) return fail(e);
    into.finish();
    ++currentNumber;
    return ReaderError::None;
  }
}

}  // namespace zv
