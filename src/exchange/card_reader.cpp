#include "exchange/card_reader.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "exchange/card_deck.h"
#include "exchange/file_manager.h"
#include "exchange/read_matrix.h"
#include "format/formatter.h"
#include "platform/text_case.h"
#include "screen/help_topic.h"
#include "store/column_major.h"
#include "workbench/workbench.h"

namespace zv {

namespace {

using namespace card_deck;

// The deck's lines as records for formatRead.
class DeckRecords final : public RecordSource {
 public:
  explicit DeckRecords(TextFile& deck) : deck_(deck) {}
  bool nextRecord(std::string& record) override { return deck_.readRecord(record) == LineStatus::Ok; }

 private:
  TextFile& deck_;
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

// n values, five to a card, into `into` when it is given; else their cards are passed over.
bool readValues(DeckRecords& deck, int32_t n, double* into) {
  static const Format card("(5E16.9)");
  std::string passed;
  for (int32_t k = 0; k < n; k += kValuesPerCard) {
    const int32_t onCard = std::min(kValuesPerCard, n - k);
    if (into == nullptr) {
      if (!deck.nextRecord(passed)) return false;
      continue;
    }
    std::array<FormatTarget, kValuesPerCard> targets;
    for (int32_t m = 0; m < onCard; ++m) targets[static_cast<size_t>(m)] = into + k + m;
    if (formatRead(deck, card, std::span<const FormatTarget>(targets.data(), static_cast<size_t>(onCard))) !=
        ReadResult::Ok)
      return false;
    // The text NaN or Inf reads as a number, but a card value must be a finite one.
    for (int32_t m = 0; m < onCard; ++m)
      if (!std::isfinite(into[k + m])) return false;
  }
  return true;
}

// The columns of a matrix up to and including its end card. With `values` (leading dimension
// h.rows) the values are stored; without, their cards are passed over. Every stretch and string
// is checked against the matrix's rows and columns before a value is read, so no card can place
// a value outside the matrix.
ReaderError readColumns(DeckRecords& deck, const MatrixHeader& h, double* values) {
  constexpr ReaderError kDamaged = ReaderError::PrematureEnd;
  for (;;) {
    std::array<int32_t, 3> column{};
    if (!readIntegers(deck, column)) return kDamaged;
    const auto [j, first, count] = column;
    if (count < 0) return kDamaged;
    if (j == h.cols + 1) return readValues(deck, count, nullptr) ? ReaderError::None : kDamaged;
    if (j < 1 || j > h.cols) return kDamaged;
    double* columnValues = values == nullptr ? nullptr : ColumnMajor(values, h.rows, h.cols).column(j);
    if (first > 0) {
      if (count > h.rows - first + 1) return kDamaged;
      if (!readValues(deck, count, columnValues == nullptr ? nullptr : columnValues + first - 1)) return kDamaged;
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
      if (!readValues(deck, length, columnValues == nullptr ? nullptr : columnValues + start - 1)) return kDamaged;
      remaining -= length;
    }
  }
}

// Whether the user takes a matrix whose name is not the one asked for.
bool confirmOtherName(Workbench& wb, const MatrixName& externalName, const MatrixName& fileName) {
  static const Format question("('EXTERNAL (',A8,')  TAPE(',A8,')  CONTINUE ?%')");
  Screen& s = wb.screen;
  const FieldResult answer =
      s.promptField(field::Text, 24, 0, formatLine(question, {nameView(externalName), nameView(fileName)}), ' ',
                    s.background(), s.letter(), help_topic::FileManager);
  const bool yes = !answer.aborted && answer.intValue > 0 && s.inputLine.at(1) == 'Y';
  s.showText(kScreenCols, 24, 0, s.letter(), s.background(), " ");
  return yes;
}

}  // namespace

ReaderError readCardDeck(Workbench& wb, TextFile& deck, int16_t& currentNumber, int16_t position,
                         const MatrixName& internalName, const MatrixName& externalName) {
  DeckRecords records(deck);
  if (position < currentNumber || currentNumber < 1) {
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
    const bool sameName = sameIgnoringCase(nameView(h.name), nameView(externalName));
    const bool taken = position == 0 ? sameName : currentNumber == position;
    if (!taken) {
      if (const ReaderError e = readColumns(records, h, nullptr); e != ReaderError::None) return fail(e);
      ++currentNumber;
      continue;
    }
    if (!sameName && !confirmOtherName(wb, externalName, h.name)) return fail(ReaderError::Declined);
    if (h.type > RealType) return fail(ReaderError::Complex);
    ReadMatrix incoming(wb);
    if (const ReaderError e = incoming.create(internalName, h.rows, h.cols); e != ReaderError::None) return fail(e);
    if (const ReaderError e = readColumns(records, h, incoming.values()); e != ReaderError::None) return fail(e);
    incoming.finish();
    ++currentNumber;
    return ReaderError::None;
  }
}

}  // namespace zv
