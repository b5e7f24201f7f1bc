/*
 * Writes a matrix as text lines, row by row. A row with a nonzero element gets a header line and
 * then value lines of up to six neighbouring elements, each starting at the next nonzero one. A
 * line is counted before it is written, so a refused key wait ends the whole listing at once.
 */
#include "executive/row_listing.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "format/formatter.h"
#include "store/column_major.h"

namespace zv {

namespace {

constexpr int kBlock = 6;

// The text of a formatted line before its "%".
std::string_view untilPercent(const std::string& line) {
  // Without a "%" the search gives npos and the whole line is kept. The view points into the
  // argument, which must outlive its use.
  const size_t end = line.find('%');
  return std::string_view(line).substr(0, end);
}

}  // namespace

void showRowListing(ExecutiveIo& io, int16_t windowLines, std::string_view name, const double* values, int rows,
                    int cols) {
  static const Format kHeader("(A8,' --- ROW :',I6,'%')");
  static const Format kValues("(I6,1P6E12.4)");
  int lines = 0;
  // Counts the next line; false when the reader ends the listing at the full window.
  auto nextLine = [&]() {
    if (++lines > windowLines) {
      if (!io.waitForKey(0)) return false;
      // The line about to be written is the first of the new window.
      lines = 1;
    }
    return true;
  };
  const ColumnMajor at(values, rows, cols);
  auto firstNonzero = [&](int r, int from) {
    for (int c = from; c <= cols; ++c)
      if (at(r, c) != 0.0) return c;
    return 0;
  };
  std::vector<std::string> records;
  for (int r = 1; r <= rows; ++r) {
    int c = firstNonzero(r, 1);
    if (c == 0) continue;
    if (!nextLine()) return;
    io.outputLine(untilPercent(formatLine(kHeader, {name, static_cast<int32_t>(r)})));
    while (c != 0) {
      const int last = std::min(c + kBlock - 1, cols);
      std::array<FormatValue, kBlock + 1> items{};
      int count = 0;
      items[static_cast<size_t>(count++)] = static_cast<int32_t>(c);
      for (int j = c; j <= last; ++j) items[static_cast<size_t>(count++)] = at(r, j);
      if (!nextLine()) return;
      records.clear();
      formatWrite(records, 80, kValues, std::span<const FormatValue>(items.data(), static_cast<size_t>(count)));
      // The line ends at column 79 of the record.
      io.outputLine(records.empty() ? std::string_view() : std::string_view(records.front()).substr(0, 79));
      // With 8 columns, a block from column 1 ends at 6 and the search resumes at 7; a block from
      // column 3 ends the row, as 3 + 6 > 8.
      c = c + kBlock > cols ? 0 : firstNonzero(r, c + kBlock);
    }
  }
}

}  // namespace zv
