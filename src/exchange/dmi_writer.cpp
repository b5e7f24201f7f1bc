/*
 * Writes a matrix as fixed-field cards. writeDmi first tries every value with formatField8, so
 * that nothing reaches the file unless all of them fit. It then writes the header and walks each
 * column, turning row numbers and values into fields that Card packs into lines. A column without
 * a nonzero value leaves no card.
 */
#include "exchange/dmi_writer.h"

#include <cmath>
#include <string>

#include "format/formatter.h"
#include "store/column_major.h"

namespace zv {

namespace {

constexpr int kFieldsPerCard = 9;
constexpr int kCardLength = 8 * kFieldsPerCard;

void putText(CardField& field, std::string_view text) {
  field.fill(' ');
  for (size_t k = 0; k < text.size() && k < field.size(); ++k) field[k] = text[k];
}

// The header's form code, as the finite-element programs number their forms.
int16_t dmiFormCode(int16_t form, int16_t rows, int16_t cols) {
  switch (form) {
    case matrix_form::Rectangular:
      return 2;
    case matrix_form::Square:
      return 1;
    case matrix_form::Symmetric:
      return 6;
    default:
      return rows == cols ? 1 : 2;
  }
}

// One card being filled field by field; a full card is written and a continuation card, whose
// first field stays blank, takes the next field.
class Card {
 public:
  explicit Card(TextFile& out) : out_(out) {}
  void start(std::string text) {
    text_ = std::move(text);
    text_.resize(kCardLength, ' ');
    // The start text takes the first 24 characters, which are fields 1 to 3, so data begins in
    // field 4.
    next_ = 4;
  }
  bool put(const CardField& field) {
    // A full card is written only when another field arrives, so no blank continuation card
    // follows. A row number with seven values puts six fields on the first card and two on the
    // next.
    if (next_ > kFieldsPerCard) {
      if (!out_.writeLine(text_)) return false;
      text_.assign(kCardLength, ' ');
      next_ = 2;
    }
    text_.replace(static_cast<size_t>(next_ - 1) * 8, 8, field.data(), field.size());
    ++next_;
    return true;
  }
  bool finish() { return out_.writeLine(text_); }

 private:
  TextFile& out_;
  std::string text_;
  int next_ = 4;
};

}  // namespace

bool formatField8(double value, CardField& field) {
  static const Format fixed("(F16.8)");
  static const Format scientific("(1PE16.3)");
  const double magnitude = std::fabs(value);
  field.fill(' ');
  // Infinity fails here too. The upper bound also keeps the exponent below at two digits.
  if (std::isnan(value) || magnitude >= 1.0e38) return false;
  if (magnitude <= 1.0e-38) {
    putText(field, "0.0");
    return true;
  }
  if (magnitude >= 0.01 && magnitude <= 1.0e5) {
    const std::string text = formatLine(fixed, {value}, 16);
    const size_t first = text.find_first_not_of(' ');
    putText(field, std::string_view(text).substr(first, 8));
    // Takes off trailing zeros: 1234.5 is cut to 1234.500 and ends as 1234.5. Up to 1.0E5 the
    // decimal point lies within the eight characters and stops the loop, so zeros of the whole
    // part stay.
    for (size_t k = field.size(); k-- > 0 && (field[k] == '0' || field[k] == ' ');) field[k] = ' ';
    return true;
  }
  // Mantissa in characters 7..12, E in 13, the exponent's sign in 14 and its digits in 15..16.
  const std::string text = formatLine(scientific, {value}, 16);
  const char sign = text[13];
  // A one-digit exponent leaves room for three decimals, a two-digit one for two: 0.0015 gives
  // 1.500-3 and 1.5E12 gives 1.50+12, each after a blank or minus sign.
  if (text[14] == '0')
    putText(field, text.substr(6, 6) + sign + text[15]);
  else
    putText(field, text.substr(6, 5) + sign + text[14] + text[15]);
  return true;
}

void formatInt8(int16_t n, CardField& field) {
  static const Format integer("(I8)");
  const std::string text = formatLine(integer, {n}, 8);
  putText(field, std::string_view(text).substr(text.find_first_not_of(' ')));
}

WriteResult checkDmiFields(const MatrixToWrite& m) {
  // Two dimensions of at most 32767 multiply to at most 1073676289, which an int32_t holds.
  const int32_t size = static_cast<int32_t>(m.rows) * m.cols;
  CardField field;
  for (int32_t k = 0; k < size; ++k)
    if (!formatField8(m.values[k], field)) return WriteResult::TermsExceedLimits;
  return WriteResult::Ok;
}

WriteResult writeDmi(TextFile& out, const MatrixToWrite& m) {
  static const Format header("('DMI',5X,A8,5X,'0',I10,7X,'2',7X,'0',8X,2I8)");
  static const Format columnStart("('DMI',5X,A8,I6)");
  if (const WriteResult fits = checkDmiFields(m); fits != WriteResult::Ok) return fits;
  const int16_t rows = m.rows;
  const int16_t cols = m.cols;
  const std::string_view name = nameView(m.name);
  CardField field;
  if (!out.writeLine(formatLine(header, {name, dmiFormCode(m.form, rows, cols), rows, cols}, kCardLength)))
    return WriteResult::Failed;
  Card card(out);
  const ColumnMajor a(m.values, rows, cols);
  for (int j = 1; j <= cols; ++j) {
    const double* column = a.column(j);
    bool started = false;
    bool afterZero = true;  // the next nonzero value needs its row number first
    for (int i = 1; i <= rows; ++i) {
      const double v = column[i - 1];
      if (v == 0.0) {
        afterZero = true;
        continue;
      }
      if (!started) {
        card.start(formatLine(columnStart, {name, j}, 24));
        started = true;
      }
      // A row number opens each run of nonzero values, and the rows after it are implied. Rows 0,
      // 2, 3, 0, 5 give the fields 2, 2., 3., 5, 5. where the point tells a value from a row
      // number.
      if (afterZero) {
        formatInt8(i, field);
        if (!card.put(field)) return WriteResult::Failed;
        afterZero = false;
      }
      // The result needs no test, as checkDmiFields has already passed every value.
      formatField8(v, field);
      if (!card.put(field)) return WriteResult::Failed;
    }
    if (started && !card.finish()) return WriteResult::Failed;
  }
  return WriteResult::Ok;
}

}  // namespace zv
