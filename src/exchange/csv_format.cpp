/*
 * Converts between a matrix and delimited text. Writing appends row after row to a text buffer.
 * Reading takes one line at a time, splits it into fields, checks its width and collects the
 * numbers in memory. The sink's matrix is created only after the last line, because only then is
 * it known whether the last field of the rows is a column or just follows a closing delimiter. An
 * error in the text therefore leaves the sink without a new matrix.
 */
#include "exchange/csv_format.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/byte_lines.h"
#include "exchange/number_text.h"
#include "exchange/text_output.h"
#include "store/column_major.h"

namespace zv {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Stands for "no delimiter" (a file of one column): no line holds it.
constexpr char kNoDelimiter = '\n';

struct Field {
  std::string_view text;  // without the blanks around it, and for a quoted field without its quotes
  bool quoted = false;
  bool wellFormed = true;  // false: a quote left open, or text after the closing quote
};

bool isBlank(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

std::string_view trimmed(std::string_view text, std::string_view blanks) {
  const size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return text.substr(0, 0);
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

char findDelimiter(std::string_view line) {
  bool quoted = false;
  for (const char c : line) {
    // A doubled quote flips the state twice, so the scan stays inside the quoted field. In "a,b";2
    // the comma is passed over and the semicolon is found.
    if (c == '"') quoted = !quoted;
    if (!quoted && (c == ',' || c == ';' || c == '\t')) return c;
  }
  return kNoDelimiter;
}

// The fields of a line. A quote within a quoted field is written twice; such a field is no
// number, so its text is kept as it stands.
void splitFields(std::string_view line, char delimiter, std::vector<Field>& fields) {
  fields.clear();
  // With tab as the delimiter a tab must not count as a blank, or empty fields would be swallowed.
  const std::string_view blanks = delimiter == '\t' ? " " : " \t";
  size_t at = 0;
  for (;;) {
    Field field;
    size_t next = 0;
    const size_t start = std::min(line.find_first_not_of(blanks, at), line.size());
    if (start < line.size() && line[start] == '"') {
      field.quoted = true;
      size_t close = start + 1;
      // Stops at a quote that is not followed by another one; a doubled quote is stepped over as a
      // pair. Reaching the end of the line means the quote was left open.
      while (close < line.size() && !(line[close] == '"' && (close + 1 == line.size() || line[close + 1] != '"')))
        close += line[close] == '"' ? 2 : 1;
      field.text = trimmed(line.substr(start + 1, std::min(close, line.size()) - start - 1), " \t");
      if (close >= line.size()) {
        field.wellFormed = false;
        fields.push_back(field);
        return;
      }
      next = std::min(line.find_first_not_of(blanks, close + 1), line.size());
      if (next < line.size() && line[next] != delimiter) {
        field.wellFormed = false;
        // Text after the closing quote spoils this field only; splitting resumes at the next
        // delimiter, so the later fields keep their column numbers.
        next = std::min(line.find(delimiter, next), line.size());
      }
    } else {
      next = std::min(line.find(delimiter, at), line.size());
      field.text = trimmed(line.substr(at, next - at), blanks);
    }
    fields.push_back(field);
    // A delimiter as the last character leaves next below the line's size, so one more round adds
    // an empty field: 1,2, gives three fields.
    if (next >= line.size()) return;
    at = next + 1;
  }
}

// A line of names: some field holds text, and none reads as a number.
bool isHeader(const std::vector<Field>& fields) {
  bool text = false;
  for (const Field& f : fields) {
    // Empty fields decide nothing, so a first line of delimiters alone is a row of zeros. A line
    // such as Time,1 is no header either, and its first field then fails as a number.
    if (f.text.empty()) continue;
    text = true;
    double ignored = 0.0;
    if (f.wellFormed && readNumberText(f.text, ignored)) return false;
  }
  return text;
}

}  // namespace

WriteResult writeCsv(ByteStream& out, const MatrixToWrite& m) {
  TextFromStart file(out);
  std::string& text = file.text();
  const ColumnMajor a(m.values, m.rows, m.cols);
  for (int32_t i = 1; i <= m.rows; ++i) {
    for (int32_t j = 1; j <= m.cols; ++j) {
      if (j > 1) text += ',';
      appendShortest(text, a(i, j));
      file.pass();
    }
    text += '\n';
  }
  // Only the result of end() is looked at, so it is what tells whether the writing succeeded.
  return file.end() ? WriteResult::Ok : WriteResult::Failed;
}

ReaderError readCsv(ByteSource& in, ReadRequest& request, MatrixSink& into) {
  request.where.clear();
  ByteLines lines(in);
  const auto at = [&](ReaderError e, int64_t line, size_t column = 0) {
    request.where = "ROW " + std::to_string(line);
    if (column > 0) request.where += ", COLUMN " + std::to_string(column);
    return e;
  };
  const int64_t limit = into.valueLimit();
  std::string line;
  std::vector<Field> fields;
  std::vector<double> values;  // row by row, `width` a row
  char delimiter = kNoDelimiter;
  bool delimiterFound = false;
  bool firstLine = true;
  size_t width = 0;  // fields a row, an empty one after a delimiter at the line's end included
  bool everyRowEndsInDelimiter = true;
  int64_t rows = 0;
  for (;;) {
    const LineRead read = lines.next(line);
    if (read == LineRead::End) break;
    if (read == LineRead::TooLong) return at(ReaderError::NoMemory, lines.lineNumber() + 1);
    if (read == LineRead::Failed) return ReaderError::ReadError;
    const int64_t lineNumber = lines.lineNumber();
    std::string_view text = line;
    // The mark must go before the line is tested or split, or it would become part of the first
    // field and a number there would not be read.
    if (lineNumber == 1 && text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    if (isBlank(text)) continue;
    if (!delimiterFound) {
      delimiter = findDelimiter(text);
      delimiterFound = true;
    }
    splitFields(text, delimiter, fields);
    if (firstLine) {
      firstLine = false;
      if (isHeader(fields)) {
        // The delimiter is the one of the values.
        delimiterFound = false;
        continue;
      }
    }
    if (rows == 0) {
      width = fields.size();
      // One field more than the largest column count is let through, since the empty field after a
      // closing delimiter may turn out to be no column.
      if (width > static_cast<size_t>(MatrixSink::kMaxDimension) + 1) return at(ReaderError::BadSize, lineNumber);
    } else if (fields.size() != width) {
      return at(ReaderError::BadSize, lineNumber);
    }
    everyRowEndsInDelimiter =
        everyRowEndsInDelimiter && width >= 2 && fields.back().text.empty() && !fields.back().quoted;
    if (++rows > MatrixSink::kMaxDimension) return at(ReaderError::BadSize, lineNumber);
    const int64_t cells = rows * static_cast<int64_t>(everyRowEndsInDelimiter ? width - 1 : width);
    // Tested before the row's values are stored, so the collected values do not grow far past what
    // the sink can hold.
    if (cells > limit) return at(ReaderError::NoMemory, lineNumber);
    for (size_t k = 0; k < fields.size(); ++k) {
      const Field& f = fields[k];
      double value = 0.0;
      if (!f.wellFormed || (!f.text.empty() && !readNumberText(f.text, value)))
        return at(ReaderError::ReadError, lineNumber, k + 1);
      values.push_back(value);
    }
  }
  if (rows == 0) return ReaderError::BadSize;
  const size_t cols = everyRowEndsInDelimiter ? width - 1 : width;
  if (const ReaderError e = into.create(request.internalName, static_cast<int32_t>(rows), static_cast<int32_t>(cols));
      e != ReaderError::None)
    return e;
  // Rows lie width values apart in the collected list even when the last field is dropped: with
  // width 3 and two columns, row 2 starts at index 3.
  for (int64_t i = 0; i < rows; ++i)
    for (size_t j = 0; j < cols; ++j)
      into.set(static_cast<int32_t>(i + 1), static_cast<int32_t>(j + 1), values[static_cast<size_t>(i) * width + j]);
  into.finish();
  return ReaderError::None;
}

}  // namespace zv
