#include "modules/print_module.h"

#include <algorithm>

#include "format/formatter.h"
#include "modules/display_items.h"
#include "platform/text_file.h"
#include "screen/text_tools.h"
#include "store/column_major.h"
#include "store/store_services.h"
#include "workbench/workbench.h"

namespace zv {

namespace {

constexpr int kRecordLength = 200;  // wider than any line of the listing
constexpr int kMessageSeconds = 3;

// Lines written since the last page header; a new block starts a page when its label lines and
// one data line would not fit any more.
class ListingWriter {
 public:
  ListingWriter(const ConfigSettings& config, char formFeedChar, const MatrixName& name, const DirectoryRecord& record,
                const ListingLine& sink)
      : config_(config),
        formFeed_(formFeedChar),
        name_(name),
        record_(record),
        sink_(sink),
        counter_(config.linesPerPage) {}

  void startBlock() {
    if (config_.linesPerPage >= counter_ + 4) return;
    static const Format header("(A1,'   MATRIX : ',A8,4X,'DATE : ',A8,4X,'TIME : ',A8)");
    const std::string date = formatStamp(record_.dateStamp, '/');
    const std::string time = formatStamp(record_.timeStamp, ':');
    const FormatValue values[] = {std::string_view(&formFeed_, 1), nameView(name_), std::string_view(date),
                                  std::string_view(time)};
    write(header, values);
    counter_ = 1;
  }

  void label(bool rowBlock, int32_t number, bool null) {
    static const Format format("(/1X,A6,I6,2X,A4/)");
    const FormatValue values[] = {std::string_view(rowBlock ? "   ROW" : "COLUMN"), number,
                                  std::string_view(null ? "NULL" : "    ")};
    write(format, values);
  }

  // The values v[first..last] (1-based) on one line headed by the index of the first.
  void dataLine(const std::vector<double>& v, int32_t first, int32_t last) {
    static const Format format("(I6,1P10D12.4)");
    std::vector<FormatValue> values;
    values.reserve(static_cast<size_t>(last - first + 2));
    values.emplace_back(first);
    for (int32_t j = first; j <= last; ++j) values.emplace_back(v[static_cast<size_t>(j - 1)]);
    write(format, values);
  }

  // False once the sink has ended the listing.
  bool ok() const { return ok_; }

 private:
  void write(const Format& format, std::span<const FormatValue> values) {
    records_.clear();
    formatWrite(records_, kRecordLength, format, values);
    for (const std::string& record : records_) ok_ = ok_ && sink_(std::string(trimRight(record)));
    counter_ += static_cast<int>(records_.size());
  }

  const ConfigSettings& config_;
  char formFeed_;
  const MatrixName& name_;
  const DirectoryRecord& record_;
  const ListingLine& sink_;
  int counter_;
  bool ok_ = true;
  std::vector<std::string> records_;  // the lines of one format, reused from line to line
};

}  // namespace

bool printListing(const ConfigSettings& config, char formFeedChar, PrintKind kind, const MatrixRef& matrix,
                  const ListingLine& line) {
  const double* values = matrix.values;
  const int16_t rows = matrix.rows;
  const int16_t cols = matrix.cols;
  ListingWriter out(config, formFeedChar, matrix.name, *matrix.record, line);
  if (values == nullptr || rows < 1 || cols < 1) return true;
  // Ten values fill the widest page; the configuration keeps the width within 40..132.
  const int32_t perLine = std::clamp((config.columnsPerPage - 6) / 12, 1, 10);
  const bool byRow = kind == PrintKind::Row;
  const int32_t blocks = byRow ? rows : cols;
  const int32_t n = byRow ? cols : rows;
  std::vector<double> v(static_cast<size_t>(n));
  for (int32_t k = 1; k <= blocks && out.ok(); ++k) {
    for (int32_t j = 1; j <= n; ++j) {
      const int32_t i = byRow ? k : j;
      const int32_t c = byRow ? j : k;
      v[static_cast<size_t>(j - 1)] = ColumnMajor(values, rows, cols)(i, c);
    }
    const bool null = std::all_of(v.begin(), v.end(), [](double x) { return x == 0.0; });
    out.startBlock();
    out.label(byRow, k, null);
    if (null) continue;
    if (kind == PrintKind::Full) {
      for (int32_t j = 1; j <= n; j += perLine) out.dataLine(v, j, std::min(j + perLine - 1, n));
      continue;
    }
    // Zeros are left out: a line holds a stretch of consecutive indexes without the zeros at its
    // end (but at least its first value), and the next line starts at the next nonzero value.
    auto nonzero = [&](int32_t j) { return v[static_cast<size_t>(j - 1)] != 0.0; };
    for (int32_t j = 1;;) {
      int32_t last = std::min(j + perLine - 1, n);
      while (last > j && !nonzero(last)) --last;
      out.dataLine(v, j, last);
      j += perLine;
      while (j <= n && !nonzero(j)) ++j;
      if (j > n) break;
    }
  }
  return out.ok();
}

std::vector<std::string> printListing(const ConfigSettings& config, char formFeedChar, PrintKind kind,
                                      const MatrixRef& matrix) {
  std::vector<std::string> lines;
  printListing(config, formFeedChar, kind, matrix, [&lines](const std::string& text) {
    lines.push_back(text);
    return true;
  });
  return lines;
}

bool printMatrix(Workbench& wb, PrintKind kind, const MatrixRef& matrix) {
  const auto fileName = problemFileName(wb.problem, ProblemFile::Listing);
  if (!fileName) {
    wb.screen.flashMessage(24, 0, "Cannot write the print file: the problem id makes no file name%", kMessageSeconds);
    return false;
  }
  // Listings of one run follow each other; the first of a run replaces those of earlier runs.
  const bool append = wb.problem.fileFlag(ProblemFile::Listing) == 'Y' && wb.store.state.printFileStarted != 0;
  TextFile file;
  const bool opened = append ? file.openForAppend(wb.workDir / *fileName) : file.create(wb.workDir / *fileName);
  if (!opened) {
    wb.screen.flashMessage(24, 0, "Cannot write " + *fileName + ": " + file.error() + "%", kMessageSeconds);
    return false;
  }
  wb.store.state.printFileStarted = 1;
  wb.problem.fileFlag(ProblemFile::Listing) = 'Y';
  // The lines go to the file as they are made, so a listing of any size needs no more memory
  // than one of its lines.
  bool ok = printListing(wb.config, wb.problem.formFeedChar, kind, matrix,
                         [&file](const std::string& line) { return file.writeLine(line); });
  ok = file.close() && ok;
  if (!ok) wb.screen.flashMessage(24, 0, "Cannot write " + *fileName + ": " + file.error() + "%", kMessageSeconds);
  return ok;
}

void printModule(Workbench& wb, int16_t kind, const MatrixRef& matrix) {
  if (kind < 1 || kind > 3) return;
  printMatrix(wb, static_cast<PrintKind>(kind), matrix);
}

}  // namespace zv
