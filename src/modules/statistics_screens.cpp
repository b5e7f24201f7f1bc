#include "modules/statistics_screens.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "format/formatter.h"
#include "numeric/statistics.h"
#include "platform/cp437.h"
#include "screen/help_topic.h"
#include "store/column_major.h"
#include "store/store_services.h"
#include "workbench/workbench.h"

namespace zv {

namespace {

// Population shades, level 1 (no nonzero value) to 5 (all nonzero).
constexpr std::array<uint8_t, 5> kShadeCharacters = {' ', glyph::LightShade, glyph::MediumShade, glyph::DarkShade,
                                                     glyph::FullBlock};

constexpr int kFirstListRow = 3;
constexpr int kLastListRow = 24;
constexpr int kLinesPerScreen = kLastListRow - kFirstListRow + 1;

constexpr int kProgressRow = 24;

// How far a map of a large matrix has come, on row 24: the line appears once the map has taken
// half a second and is taken away when the map is drawn, so that a map that is quick (every map
// of a pool of the default size) leaves row 24 as it was. The clock is read after every block,
// and within the values of one pass after every few thousand of them.
class ProgressLine {
 public:
  // total: the values the map looks at, counting a value once for each pass over it.
  ProgressLine(Screen& s, const MatrixName& name, int background, int64_t total)
      : s_(s), name_(name), background_(background), total_(std::max<int64_t>(total, 1)), start_(now()) {}
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // n more values looked at.
  void advance(int64_t n) {
    done_ += n;
    sinceClock_ += n;
    if (sinceClock_ < kValuesPerClockReading) return;
    sinceClock_ = 0;
    int32_t passed = now() - start_;
    if (passed < 0) passed += kHundredthsPerDay;  // past midnight
    if (passed < kHundredthsBeforeShown) return;
    const auto percent = static_cast<int>(std::min<int64_t>(done_ * 100 / total_, 99));
    if (percent == shownPercent_) return;
    shownPercent_ = percent;
    const std::string text = "Mapping " + std::string(shortName(name_)) + ":" + (percent < 10 ? "  " : " ") +
                             std::to_string(percent) + " percent done%";
    shownWidth_ = static_cast<int>(text.size()) - 1;
    s_.showText(0, kProgressRow, 0, background_, s_.letter(), text);
  }
  // The end of a block: the clock is read whatever the count.
  void endOfBlock(int64_t n) {
    sinceClock_ = kValuesPerClockReading;
    advance(n);
  }
  // The map is drawn: the line goes.
  void finish() {
    if (shownWidth_ > 0) s_.showText(shownWidth_, kProgressRow, 0, s_.letter(), background_, " ");
    shownWidth_ = 0;
  }

 private:
  static constexpr int64_t kValuesPerClockReading = 65536;
  static constexpr int32_t kHundredthsBeforeShown = 50;
  static constexpr int32_t kHundredthsPerDay = 24 * 60 * 60 * 100;

  int32_t now() { return hundredthsOfDay(s_.getDateTime()); }

  Screen& s_;
  const MatrixName& name_;
  int background_;
  int64_t total_;
  int32_t start_;
  int64_t done_ = 0;
  int64_t sinceClock_ = 0;
  int shownPercent_ = -1;
  int shownWidth_ = 0;
};

// The blocks of the map in block row order, each tallied and handed to draw(b, c, tally).
template <typename Draw>
void forEachBlock(const BlockPartition& p, ColumnMajor<const double> m, ProgressLine& progress, Draw draw) {
  for (int b = 1; b <= p.blockRows; ++b) {
    for (int c = 1; c <= p.blockCols; ++c) {
      const BlockTally t = tallyBlock(m, p.rowEnd[static_cast<size_t>(b - 1)] + 1, p.rowEnd[static_cast<size_t>(b)],
                                      p.colEnd[static_cast<size_t>(c - 1)] + 1, p.colEnd[static_cast<size_t>(c)]);
      draw(b, c, t);
      progress.endOfBlock(t.elements);
    }
  }
}

// A formatted record up to its "%".
std::string untilPercent(const std::string& record) { return record.substr(0, record.find('%')); }

// Waits for a key; false when it was alt-x.
bool keyGoesOn(Screen& s) {
  char ch = 0;
  int16_t code = 0;
  return s.readKey(ch, code, help_topic::None) != KeyOutcome::Abort;
}

void drawFrame(Screen& s, const BlockPartition& p, int letter, int background) {
  const int right = 2 * p.blockCols + 1;
  const int bottom = p.blockRows + 1;
  s.showText(right, 0, 1, letter, background, glyphText(glyph::Horizontal));
  s.showText(right, bottom, 1, letter, background, glyphText(glyph::Horizontal));
  for (int r = 1; r <= p.blockRows; ++r) {
    s.showText(1, r, 0, letter, background, glyphText(glyph::Vertical));
    s.showText(1, r, right, letter, background, glyphText(glyph::Vertical));
  }
  s.showText(1, 0, 0, letter, background, glyphText(glyph::CornerTopLeft));
  s.showText(1, 0, right, letter, background, glyphText(glyph::CornerTopRight));
  s.showText(1, bottom, 0, letter, background, glyphText(glyph::CornerBottomLeft));
  s.showText(1, bottom, right, letter, background, glyphText(glyph::CornerBottomRight));
}

// Name, shape and density of the mapped matrix, four rows from firstRow at column 50.
void drawFacts(Screen& s, int firstRow, const MatrixName& name, int16_t rows, int16_t cols,
               const DirectoryRecord& record, int letter, int background) {
  static const Format nameLine("('NAME : ',A8,'%')");
  static const Format rowsLine("('ROWS :',I5,'%')");
  static const Format colsLine("('COLS :',I5,'%')");
  static const Format densityLine("('DENSITY ',F8.2,'%')");
  s.showText(0, firstRow, 50, letter, background, formatLine(nameLine, {nameView(name)}));
  s.showText(0, firstRow + 1, 50, letter, background, formatLine(rowsLine, {rows}));
  s.showText(0, firstRow + 2, 50, letter, background, formatLine(colsLine, {cols}));
  s.showText(0, firstRow + 3, 50, letter, background,
             formatLine(densityLine, {static_cast<double>(densityPercent(record))}));
}

}  // namespace

SummaryLayout summaryLayout(std::span<const DirectoryRecord* const> records) {
  // The narrow line's fields for the size, the count of used terms and the pool position.
  constexpr int kSizeWidth = 7;
  constexpr int kCountWidth = 6;
  constexpr int kPositionWidth = 6;
  const auto keepsBlank = [](int32_t v, int width) { return static_cast<int>(std::to_string(v).size()) < width; };
  for (const DirectoryRecord* r : records) {
    if (!keepsBlank(r->size, kSizeWidth) || !keepsBlank(r->usedTerms, kCountWidth) ||
        !keepsBlank(r->poolIndex, kPositionWidth))
      return SummaryLayout::Wide;
  }
  return SummaryLayout::Narrow;
}

std::string summaryHeading(SummaryLayout layout) {
  // Each word stands over its field: Date and Time two columns into theirs, Den one column before
  // the end of its field, the others at the ends of theirs; the wide heading's Ptr also stands one
  // before, to keep a blank before IO.
  static const Format narrow("('Name',7X,'Row   Col    Date',6X,'Time     Size  Used',     4X,'Den   F   Ptr IO%')");
  static const Format wide("('Name',7X,'Row   Col   Date',5X,'Time',8X,'Size',6X,'Used   Den  F',6X,'Ptr IO%')");
  return untilPercent(formatLine(layout == SummaryLayout::Wide ? wide : narrow, {}));
}

std::string summaryLine(const MatrixName& name, const DirectoryRecord& record, SummaryLayout layout) {
  static const Format narrow("(A8,2I6,2(2X,A8),I7,I6,F8.2,I3,I6,I3,'%')");
  static const Format wide("(A8,2I6,2(1X,A8),2I10,F7.2,I2,I10,I2,'%')");
  const std::string date = formatStamp(record.dateStamp, '/');
  const std::string time = formatStamp(record.timeStamp, ':');
  return untilPercent(
      formatLine(layout == SummaryLayout::Wide ? wide : narrow,
                 {nameView(name), record.rows, record.cols, std::string_view(date), std::string_view(time), record.size,
                  record.usedTerms, static_cast<double>(densityPercent(record)), record.form, record.poolIndex,
                  record.fileState}));
}

void summaryListing(Workbench& wb, std::span<const int16_t> order) {
  Screen& s = wb.screen;
  const int letter = s.letter();
  const int background = s.background();
  s.clearScreen(letter, background);
  s.showText(0, 0, 27, letter, background, "Matrix Statistical Summary%");

  const size_t count = std::min(order.size(), static_cast<size_t>(std::max<int16_t>(wb.store.state.matrixCount, 0)));
  // One layout for the whole listing, so that its columns stay under the heading.
  std::vector<const DirectoryRecord*> listed;
  for (size_t k = 0; k < count; ++k)
    if (order[k] >= 1 && order[k] <= kLastScratchSlot) listed.push_back(&wb.store.directory.record(order[k]));
  const SummaryLayout layout = summaryLayout(listed);
  s.showText(0, 2, 0, letter, background, summaryHeading(layout));

  int row = kFirstListRow;
  int sinceKey = 0;
  for (size_t k = 0; k < count; ++k) {
    const int16_t slot = order[k];
    if (slot < 1 || slot > kLastScratchSlot) continue;
    if (row > kLastListRow) {
      s.scrollWindow(1, 1, letter, background, kFirstListRow, 0, kLastListRow, kScreenCols - 1);
      row = kLastListRow;
    }
    const MatrixSlot& m = wb.store.directory.slot(slot);
    s.showText(0, row, 0, letter, background, summaryLine(m.name, m.record, layout));
    ++row;
    if (++sinceKey == kLinesPerScreen) {
      if (!keyGoesOn(s)) return;
      sinceKey = 0;
    }
  }
  keyGoesOn(s);
}

void populationMap(Workbench& wb, const MatrixRef& matrix) {
  const MatrixName& name = matrix.name;
  const double* values = matrix.values;
  const int16_t rows = matrix.rows;
  const int16_t cols = matrix.cols;
  const DirectoryRecord& record = *matrix.record;
  static const Format legendLine("(A1,I4,':',I3,'%')");
  Screen& s = wb.screen;
  const int letter = s.letter();
  const int background = s.background();
  s.clearScreen(letter, background);
  drawFacts(s, 5, name, rows, cols, record, letter, background);
  s.showText(0, 18, 50, letter, background, "TERM DENSITY%");
  for (int level = 2; level <= 5; ++level) {
    const std::string shade = glyphText(kShadeCharacters[static_cast<size_t>(level - 1)]);
    const auto low = static_cast<int16_t>(25 * (level - 2) + 1);
    const auto high = static_cast<int16_t>(25 * (level - 1));
    s.showText(0, 17 + level, 50, letter, background, formatLine(legendLine, {std::string_view(shade), low, high}));
  }

  const BlockPartition p = blockPartition(values != nullptr ? rows : int16_t{0}, cols);
  const ColumnMajor m(values, rows, cols);
  drawFrame(s, p, letter, background);
  ProgressLine progress(s, name, background, values != nullptr ? int64_t{rows} * cols : 0);
  forEachBlock(p, m, progress, [&](int b, int c, const BlockTally& t) {
    const int level = populationLevel(t.nonzeros, t.elements);
    s.showText(2, b, 2 * c - 1, letter, background, glyphText(kShadeCharacters[static_cast<size_t>(level - 1)]));
  });
  progress.finish();
  keyGoesOn(s);
}

void magnitudeMap(Workbench& wb, const MatrixRef& matrix) {
  const MatrixName& name = matrix.name;
  const double* values = matrix.values;
  const int16_t rows = matrix.rows;
  const int16_t cols = matrix.cols;
  const DirectoryRecord& record = *matrix.record;
  static const Format legendLine("(2A1,1PE12.4,'%')");
  Screen& s = wb.screen;
  const int letter = s.letter();
  constexpr int kBlack = 0;
  s.clearScreen(letter, kBlack);
  drawFacts(s, 1, name, rows, cols, record, letter, kBlack);

  const BlockPartition p = blockPartition(values != nullptr ? rows : int16_t{0}, cols);
  const ColumnMajor m(values, rows, cols);
  // Two passes over the values: the scale, then the blocks.
  const int64_t size = values != nullptr && rows > 0 && cols > 0 ? int64_t{rows} * cols : 0;
  ProgressLine progress(s, name, kBlack, 2 * size);
  MagnitudeScan scan;
  for (int j = 1; j <= cols && size > 0; ++j) {
    scan.add(m.column(j), static_cast<size_t>(rows));
    progress.advance(rows);
  }
  const MagnitudeScale scale = scan.scale();

  const std::string block = glyphText(glyph::FullBlock);
  for (int k = 1; k <= 12; ++k) {
    s.showText(0, 6 + k, 50, levelColours(k), kBlack,
               formatLine(legendLine, {std::string_view(block), std::string_view(block), levelValue(scale, k)}));
  }

  drawFrame(s, p, letter, kBlack);
  forEachBlock(p, m, progress, [&](int b, int c, const BlockTally& t) {
    const int level = magnitudeLevel(scale.vmax, t.sum / t.elements, scale.step);
    s.showText(2, b, 2 * c - 1, levelColours(level), kBlack, block);
  });
  progress.finish();
  keyGoesOn(s);
}

}  // namespace zv
