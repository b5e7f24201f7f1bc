/*
 * Writes one matrix as deck cards, column by column. writeCardDeck finds the first and last
 * nonzero value of a column, picks the dense or sparse layout from how full that stretch is, and
 * passes the numbers to DeckWriter, which formats the cards. DeckWriter remembers a failed line
 * and writes nothing after it, so success is asked for once, after the end card.
 */
#include "exchange/card_writer.h"

#include <algorithm>
#include <string>
#include <vector>

#include "exchange/card_deck.h"
#include "format/formatter.h"
#include "store/column_major.h"

namespace zv {

namespace {

using namespace card_deck;

int32_t formCode(ColumnMajor<const double> a) {
  if (a.rows() != a.cols()) return Rectangular;
  for (int32_t j = 1; j <= a.cols(); ++j)
    for (int32_t i = j + 1; i <= a.rows(); ++i)
      if (a(i, j) != a(j, i)) return Square;
  return Symmetric;
}

const Format& headerFormat() {
  static const Format header("(4I8,A8)");
  return header;
}

class DeckWriter {
 public:
  explicit DeckWriter(TextFile& out) : out_(out) {}

  // A header card: the matrix header with all its items, a column header with three.
  void header(int32_t a, int32_t b, int32_t c) { line(formatLine(headerFormat(), {a, b, c}, 24)); }
  void matrixHeader(int32_t cols, int32_t rows, int32_t form, const MatrixName& name) {
    line(formatLine(headerFormat(), {cols, rows, form, RealType, nameView(name)}, 40));
  }
  void stringHeader(int32_t firstRow, int32_t length) {
    static const Format single("(I8)");
    // Row 3 with length 2 gives 3 + 65536 x 2 = 131075; the reader gets both back by remainder and
    // division.
    line(formatLine(single, {firstRow + kStringUnit * length}, 8));
  }
  void values(const double* v, int32_t n) {
    static const Format card("(1P5E16.9)");
    for (int32_t k = 0; k < n; k += kValuesPerCard) {
      const int32_t onCard = std::min(kValuesPerCard, n - k);
      std::vector<FormatValue> items(v + k, v + k + onCard);
      std::vector<std::string> lines;
      formatWrite(lines, 16 * onCard, card, items);
      line(lines.front());
    }
  }
  bool ok() const { return ok_; }

 private:
  void line(const std::string& text) { ok_ = ok_ && out_.writeLine(text); }
  TextFile& out_;
  bool ok_ = true;
};

}  // namespace

WriteResult writeCardDeck(TextFile& out, const MatrixToWrite& m) {
  const ColumnMajor a(m.values, m.rows, m.cols);
  DeckWriter deck(out);
  deck.matrixHeader(m.cols, m.rows, formCode(a), m.name);
  for (int32_t j = 1; j <= m.cols; ++j) {
    const double* column = a.column(j);
    int32_t nonzero = 0, first = 0, last = 0;
    for (int32_t i = 1; i <= m.rows; ++i) {
      if (column[i - 1] == 0.0) continue;
      ++nonzero;
      if (first == 0) first = i;
      last = i;
    }
    if (nonzero == 0) continue;
    const int32_t span = last - first + 1;
    // Five nonzero values in a stretch of ten rows give 0.5 and go dense, with the zeros between
    // them written too; four give 0.4 and go sparse.
    if (static_cast<double>(nonzero) / span >= kDenseShare) {
      deck.header(j, first, span);
      deck.values(column + first - 1, span);
      continue;
    }
    deck.header(j, 0, nonzero);
    for (int32_t i = first; i <= last;) {
      if (column[i - 1] == 0.0) {
        ++i;
        continue;
      }
      // Row i is nonzero here, so the length becomes at least 1 and the loop advances. A run of
      // 2000 values becomes strings of 1525 and 475.
      int32_t length = 0;
      while (i + length <= last && column[i + length - 1] != 0.0 && length < kMaxStringLength) ++length;
      deck.stringHeader(i, length);
      deck.values(column + i - 1, length);
      i += length;
    }
  }
  const double endValue = 0.0;
  // The reader knows the end card by its column number, cols + 1, and still reads the one value
  // announced.
  deck.header(m.cols + 1, 1, 1);
  deck.values(&endValue, 1);
  return deck.ok() ? WriteResult::Ok : WriteResult::Failed;
}

}  // namespace zv
