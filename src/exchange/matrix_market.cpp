/*
 * Writes a matrix as Matrix Market text and reads such text into a sink. Writing produces a dense
 * general array, one value a line, whatever the matrix's form. Reading goes strictly forward: the
 * banner settles how the values are laid out, the size line gives the dimensions for creating the
 * matrix, and the values follow, with mirrored elements filled in for the symmetric kinds. The
 * sink is told to finish only after the rest of the input has proved empty of data.
 */
#include "exchange/matrix_market.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "exchange/byte_lines.h"
#include "exchange/number_text.h"
#include "exchange/text_output.h"
#include "platform/text_case.h"
#include "screen/text_tools.h"
#include "store/column_major.h"

namespace zv {

namespace {

enum class Storage { Array, Coordinate };
enum class Symmetry { General, Symmetric, SkewSymmetric };

// The carriage return counts as a blank, so one at the end of a line does not stick to the last
// word.
constexpr std::string_view kSpaces = " \t\r\f\v";

// The words are views into the line and hold only until its text changes.
void splitWords(std::string_view line, std::vector<std::string_view>& words) {
  words.clear();
  size_t at = line.find_first_not_of(kSpaces);
  while (at != std::string_view::npos) {
    const size_t end = std::min(line.find_first_of(kSpaces, at), line.size());
    words.push_back(line.substr(at, end - at));
    at = line.find_first_not_of(kSpaces, end);
  }
}

// A count or an index. One beyond the range of 64 bits is taken as the largest of its sign,
// which every range check refuses.
bool readCount(std::string_view word, int64_t& value) {
  const char* last = word.data() + word.size();
  const auto [end, ec] = std::from_chars(word.data(), last, value);
  // This test must come before the range test: from_chars passes over all the digits even when the
  // number is too large, so "12x" is refused here while a 30-digit number goes on to be clamped. A
  // leading plus sign is refused as well.
  if (end != last || word.empty()) return false;
  if (ec == std::errc::result_out_of_range)
    value = word.front() == '-' ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
  else if (ec != std::errc{})
    return false;
  return true;
}

bool inDimension(int64_t n) { return n >= 1 && n <= MatrixSink::kMaxDimension; }

class MatrixMarketReader {
 public:
  MatrixMarketReader(ByteSource& in, ReadRequest& request, MatrixSink& into)
      : lines_(in), request_(request), into_(into) {}

  // Each step needs the one before: the banner decides how many counts the size line has, and the
  // sink is created from those counts. On any error finish() is not called.
  ReaderError read() {
    if (const ReaderError e = readBanner(); e != ReaderError::None) return e;
    if (const ReaderError e = readSize(); e != ReaderError::None) return e;
    if (const ReaderError e =
            into_.create(request_.internalName, static_cast<int32_t>(rows_), static_cast<int32_t>(cols_));
        e != ReaderError::None)
      return e;
    const ReaderError e = storage_ == Storage::Array ? readArray() : readCoordinates();
    if (e != ReaderError::None) return e;
    // Nothing but comments and blank lines may follow the values.
    const ReaderError after = nextDataLine();
    if (after == ReaderError::None) return onThisLine(ReaderError::ReadError);
    // Running out of lines is the good outcome here; a line that is too long or unreadable is
    // still an error.
    if (after != ReaderError::PrematureEnd) return after;
    into_.finish();
    return ReaderError::None;
  }

 private:
  ReaderError onThisLine(ReaderError e) {
    request_.where = "LINE " + std::to_string(lines_.lineNumber());
    return e;
  }

  // The next line of the source into words_; ended, too long or unreadable as the reader's error.
  ReaderError nextLine() {
    switch (lines_.next(line_)) {
      case LineRead::Ok:
        splitWords(line_, words_);
        return ReaderError::None;
      case LineRead::End:
        return ReaderError::PrematureEnd;
      case LineRead::TooLong:
        // The line that was too long is not yet counted, hence the 1 added.
        request_.where = "LINE " + std::to_string(lines_.lineNumber() + 1);
        return ReaderError::NoMemory;
      case LineRead::Failed:
        break;
    }
    return ReaderError::ReadError;
  }

  // The next line that holds something other than a comment.
  ReaderError nextDataLine() {
    for (;;) {
      if (const ReaderError e = nextLine(); e != ReaderError::None) return e;
      // Only a % that begins the first word makes a comment; one later in the line is an ordinary
      // word. Blank lines are passed over too.
      if (!words_.empty() && words_.front().front() != '%') return ReaderError::None;
    }
  }

  ReaderError readBanner() {
    // Taken with nextLine(), because nextDataLine() would skip the banner as a comment. It must
    // therefore be the very first line, with no blank line before it.
    if (const ReaderError e = nextLine(); e != ReaderError::None) return e;
    const auto is = [this](size_t k, std::string_view word) { return sameIgnoringCase(words_[k], word); };
    // The count is tested first, since is() indexes words_ without a check.
    if (words_.size() != 5 || !is(0, "%%MatrixMarket") || !is(1, "matrix")) return onThisLine(ReaderError::ReadError);
    if (is(2, "array"))
      storage_ = Storage::Array;
    else if (is(2, "coordinate"))
      storage_ = Storage::Coordinate;
    else
      return onThisLine(ReaderError::ReadError);
    if (is(3, "complex")) return onThisLine(ReaderError::Complex);
    if (is(3, "pattern"))
      pattern_ = true;
    else if (!is(3, "real") && !is(3, "double") && !is(3, "integer"))
      return onThisLine(ReaderError::ReadError);
    if (is(4, "hermitian")) return onThisLine(ReaderError::Complex);
    if (is(4, "general"))
      symmetry_ = Symmetry::General;
    else if (is(4, "symmetric"))
      symmetry_ = Symmetry::Symmetric;
    else if (is(4, "skew-symmetric"))
      symmetry_ = Symmetry::SkewSymmetric;
    else
      return onThisLine(ReaderError::ReadError);
    // Every value of an array is there; a pattern lists where entries are.
    if (pattern_ && storage_ == Storage::Array) return onThisLine(ReaderError::ReadError);
    return ReaderError::None;
  }

  ReaderError readSize() {
    if (const ReaderError e = nextDataLine(); e != ReaderError::None) return e;
    const size_t count = storage_ == Storage::Array ? 2 : 3;
    // Text that is no count, or a wrong number of words, is a ReadError; counts that read well but
    // cannot be used are a BadSize below. For a coordinate file "3 4 5" means 3 rows, 4 columns
    // and 5 entry lines.
    if (words_.size() != count || !readCount(words_[0], rows_) || !readCount(words_[1], cols_) ||
        (count == 3 && !readCount(words_[2], entries_)))
      return onThisLine(ReaderError::ReadError);
    if (!inDimension(rows_) || !inDimension(cols_) || entries_ < 0 ||
        (symmetry_ != Symmetry::General && rows_ != cols_))
      return onThisLine(ReaderError::BadSize);
    return ReaderError::None;
  }

  // Element (i, j) and, off the diagonal of a symmetric matrix, its mirror.
  void place(int32_t i, int32_t j, double value, bool sum) {
    // In a skew-symmetric matrix 2.5 at (3, 1) also puts -2.5 at (1, 3). Coordinate entries go
    // through add(), as a file may list a place more than once; array values go through set(),
    // each place coming once.
    const double mirrored = symmetry_ == Symmetry::SkewSymmetric ? -value : value;
    if (sum) {
      into_.add(i, j, value);
      if (symmetry_ != Symmetry::General && i != j) into_.add(j, i, mirrored);
    } else {
      into_.set(i, j, value);
      if (symmetry_ != Symmetry::General && i != j) into_.set(j, i, mirrored);
    }
  }

  // Column by column: all of each column, or of a symmetric matrix the part from the diagonal
  // down (below it when skew-symmetric), whose mirror is filled in.
  ReaderError readArray() {
    const auto firstRow = [this](int64_t j) {
      return symmetry_ == Symmetry::General ? 1 : symmetry_ == Symmetry::Symmetric ? j : j + 1;
    };
    const int64_t n = rows_;
    // With 4 rows and columns this is 16 values for a general matrix, 10 for a symmetric and 6 for
    // a skew-symmetric one. A skew-symmetric matrix of one row has none, and the loop is not
    // entered.
    const int64_t expected = symmetry_ == Symmetry::General     ? rows_ * cols_
                             : symmetry_ == Symmetry::Symmetric ? n * (n + 1) / 2
                                                                : n * (n - 1) / 2;
    // A skew-symmetric matrix of 3 rows starts at (2, 1), goes on to (3, 1), and then i = 4 is
    // past the last row, so j becomes 2 and i becomes 3 for the last value, (3, 2).
    int64_t i = firstRow(1);
    int64_t j = 1;
    size_t w = 0;
    // The words of the size line are still here; unless dropped, they would be taken as the first
    // values.
    words_.clear();
    for (int64_t taken = 0; taken < expected; ++taken) {
      // Line breaks carry no meaning among array values: a line may hold one value or many, even
      // across columns.
      while (w == words_.size()) {
        if (const ReaderError e = nextDataLine(); e != ReaderError::None) return e;
        w = 0;
      }
      double value = 0.0;
      if (!readNumberText(words_[w++], value)) return onThisLine(ReaderError::ReadError);
      while (i > rows_) i = firstRow(++j);
      place(static_cast<int32_t>(i), static_cast<int32_t>(j), value, false);
      ++i;
    }
    // More values on the line of the last one.
    if (w < words_.size()) return onThisLine(ReaderError::ReadError);
    return ReaderError::None;
  }

  // One entry a line: row, column and, unless a pattern, the value.
  ReaderError readCoordinates() {
    const size_t count = pattern_ ? 2 : 3;
    for (int64_t k = 0; k < entries_; ++k) {
      if (const ReaderError e = nextDataLine(); e != ReaderError::None) return e;
      int64_t i = 0;
      int64_t j = 0;
      // The value each entry of a pattern gets.
      double value = 1.0;
      if (words_.size() != count || !readCount(words_[0], i) || !readCount(words_[1], j) ||
          (!pattern_ && !readNumberText(words_[2], value)))
        return onThisLine(ReaderError::ReadError);
      // Checked on the 64-bit values, before the casts below could cut them.
      if (i < 1 || i > rows_ || j < 1 || j > cols_) return onThisLine(ReaderError::BadSize);
      place(static_cast<int32_t>(i), static_cast<int32_t>(j), value, true);
    }
    return ReaderError::None;
  }

  ByteLines lines_;
  ReadRequest& request_;
  MatrixSink& into_;
  std::string line_;
  // Views into line_, replaced by each nextLine().
  std::vector<std::string_view> words_;
  Storage storage_ = Storage::Array;
  Symmetry symmetry_ = Symmetry::General;
  bool pattern_ = false;
  int64_t rows_ = 0;
  int64_t cols_ = 0;
  // Stays 0 for an array, whose size line has no such count.
  int64_t entries_ = 0;
};

}  // namespace

WriteResult writeMatrixMarket(ByteStream& out, const MatrixToWrite& m) {
  TextFromStart file(out);
  std::string& text = file.text();
  const std::string_view name = trimRight(nameView(m.name));
  // The % opens a comment line that carries the matrix's name; without a name it stands alone.
  // Readers skip it, so the name does not come back on reading.
  text += "%%MatrixMarket matrix array real general\n%";
  if (!name.empty()) text.append(" ").append(name);
  text += '\n' + std::to_string(m.rows) + ' ' + std::to_string(m.cols) + '\n';
  const ColumnMajor a(m.values, m.rows, m.cols);
  // Columns outside and rows inside, the order in which readArray() places the values of a general
  // array.
  for (int32_t j = 1; j <= m.cols; ++j)
    for (int32_t i = 1; i <= m.rows; ++i) {
      appendShortest(text, a(i, j));
      text += '\n';
      file.pass();
    }
  return file.end() ? WriteResult::Ok : WriteResult::Failed;
}

ReaderError readMatrixMarket(ByteSource& in, ReadRequest& request, MatrixSink& into) {
  // Some errors, such as PrematureEnd, set no place, so one left from an earlier reading would be
  // reported with them.
  request.where.clear();
  return MatrixMarketReader(in, request, into).read();
}

}  // namespace zv
