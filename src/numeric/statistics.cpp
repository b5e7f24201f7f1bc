#include "numeric/statistics.h"

#include <algorithm>
#include <cmath>

#include "format/formatter.h"
#include "platform/cp437.h"
#include "store/store_services.h"
#include "workbench/workbench.h"

namespace zv {

namespace {

constexpr int kNoHelp = 0;  // alt-h shows nothing on these screens

// Population shades, level 1 (no nonzero value) to 5 (all nonzero).
constexpr std::array<uint8_t, 5> kShadeCharacters = {' ', glyph::LightShade, glyph::MediumShade, glyph::DarkShade,
                                                    glyph::FullBlock};

// Magnitude colours, level 1 (largest values, red) to 12 (smallest, light magenta).
constexpr std::array<int, 12> kLevelColours = {4, 12, 6, 14, 10, 2, 11, 3, 9, 1, 5, 13};

constexpr int kFirstListRow = 3;
constexpr int kLastListRow = 24;
constexpr int kLinesPerScreen = kLastListRow - kFirstListRow + 1;


// A formatted record up to its "%".
std::string untilPercent(const std::string& record) { return record.substr(0, record.find('%')); }

double element(const double* values, int16_t rows, int i, int j) {
  return values[static_cast<size_t>(j - 1) * static_cast<size_t>(rows) + static_cast<size_t>(i - 1)];
}

// Waits for a key; false when it was alt-x.
bool keyGoesOn(Screen& s) {
  char ch = 0;
  int16_t code = 0;
  return s.readKey(ch, code, kNoHelp) != KeyOutcome::Abort;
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

// Block ends along one side: n elements in nb blocks.
void blockEnds(int16_t n, int16_t nb, std::array<int16_t, BlockPartition::kMaxBlocks + 1>& end) {
  const float height = static_cast<float>(n) / static_cast<float>(nb);
  float reached = 0.0f;
  end[0] = 0;
  for (int k = 1; k <= nb; ++k) {
    reached += height;
    end[static_cast<size_t>(k)] = static_cast<int16_t>(reached);
  }
  if (end[1] == 0) end[1] = 1;
  end[static_cast<size_t>(nb)] = n;
}

// Colour level 1..12 of a block mean. With step 0 every value is the same zero, and every block
// is drawn at the top level instead of dividing by it.
int magnitudeLevel(double vmax, double mean, double step) {
  if (step == 0.0) return 1;
  double q = std::fabs((vmax - mean) / step);
  if (!(q >= 0.0)) return 1;  // a value that is not a number
  q = std::min(q, 11.0);
  return static_cast<int>(q) + 1;
}

}  // namespace

BlockPartition blockPartition(int16_t rows, int16_t cols) {
  BlockPartition p;
  if (rows < 1 || cols < 1) return p;
  constexpr int kMax = BlockPartition::kMaxBlocks;
  if (rows <= kMax && cols <= kMax) {
    p.blockRows = rows;
    p.blockCols = cols;
  } else if (rows > cols) {
    p.blockRows = kMax;
    p.blockCols = static_cast<int16_t>(std::max(1, kMax * cols / rows));
  } else if (rows == cols) {
    p.blockRows = kMax;
    p.blockCols = kMax;
  } else {
    p.blockCols = kMax;
    p.blockRows = static_cast<int16_t>(std::max(1, kMax * rows / cols));
  }
  blockEnds(rows, p.blockRows, p.rowEnd);
  blockEnds(cols, p.blockCols, p.colEnd);
  return p;
}

float densityPercent(const DirectoryRecord& record) {
  if (record.size <= 0) return 0.0f;
  return static_cast<float>(record.usedTerms) / static_cast<float>(record.size) * 100.0f;
}

int populationLevel(int32_t nonzeros, int32_t elements) {
  if (nonzeros <= 0 || elements <= 0) return 1;
  const float fraction = static_cast<float>(nonzeros) / static_cast<float>(elements);
  const int level = static_cast<int>(4.0f * fraction - 0.1f) + 2;
  return std::clamp(level, 2, 5);
}

std::string summaryHeading() {
  static const Format heading("('Name',7X,'Row   Col    Date',6X,'Time     Size  Used',     4X,'Den   F   Ptr IO%')");
  return untilPercent(formatLine(heading, {}));
}

std::string summaryLine(const MatrixName& name, const DirectoryRecord& record) {
  static const Format line("(A8,2I6,2(2X,A8),I7,I6,F8.2,I3,I6,I3,'%')");
  const std::string date = formatStamp(record.dateStamp, '/');
  const std::string time = formatStamp(record.timeStamp, ':');
  return untilPercent(
      formatLine(line, {nameView(name), record.rows, record.cols, std::string_view(date), std::string_view(time),
                        record.size, record.usedTerms, static_cast<double>(densityPercent(record)), record.form,
                        record.poolIndex, record.fileState}));
}

void summaryListing(Workbench& wb, std::span<const int16_t> order) {
  Screen& s = wb.screen;
  const int letter = s.letter();
  const int background = s.background();
  s.clearScreen(letter, background);
  s.showText(0, 0, 27, letter, background, "Matrix Statistical Summary%");
  s.showText(0, 2, 0, letter, background, summaryHeading());

  const size_t count = std::min(order.size(), static_cast<size_t>(std::max<int16_t>(wb.store.state.matrixCount, 0)));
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
    s.showText(0, row, 0, letter, background, summaryLine(m.name, m.record));
    ++row;
    if (++sinceKey == kLinesPerScreen) {
      if (!keyGoesOn(s)) return;
      sinceKey = 0;
    }
  }
  keyGoesOn(s);
}

void populationMap(Workbench& wb, const MatrixName& name, const double* values, int16_t rows, int16_t cols,
                   const DirectoryRecord& record) {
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
  drawFrame(s, p, letter, background);
  for (int b = 1; b <= p.blockRows; ++b) {
    for (int c = 1; c <= p.blockCols; ++c) {
      int32_t nonzeros = 0;
      int32_t elements = 0;
      for (int i = p.rowEnd[static_cast<size_t>(b - 1)] + 1; i <= p.rowEnd[static_cast<size_t>(b)]; ++i) {
        for (int j = p.colEnd[static_cast<size_t>(c - 1)] + 1; j <= p.colEnd[static_cast<size_t>(c)]; ++j) {
          ++elements;
          if (element(values, rows, i, j) != 0.0) ++nonzeros;
        }
      }
      const int level = populationLevel(nonzeros, elements);
      s.showText(2, b, 2 * c - 1, letter, background, glyphText(kShadeCharacters[static_cast<size_t>(level - 1)]));
    }
  }
  keyGoesOn(s);
}

void magnitudeMap(Workbench& wb, const MatrixName& name, const double* values, int16_t rows, int16_t cols,
                  const DirectoryRecord& record) {
  static const Format legendLine("(2A1,1PE12.4,'%')");
  Screen& s = wb.screen;
  const int letter = s.letter();
  constexpr int kBlack = 0;
  s.clearScreen(letter, kBlack);
  drawFacts(s, 1, name, rows, cols, record, letter, kBlack);

  const BlockPartition p = blockPartition(values != nullptr ? rows : int16_t{0}, cols);
  double vmax = 0.0;
  double vmin = 0.0;
  if (p.blockRows > 0) {
    vmax = vmin = values[0];
    for (int i = 1; i <= rows; ++i) {
      for (int j = 1; j <= cols; ++j) {
        const double a = element(values, rows, i, j);
        if (a > vmax) vmax = a;
        if (a < vmin) vmin = a;
      }
    }
  }
  if (vmax == vmin) {
    // A constant matrix gets a band of a tenth around its value (the tenth in single precision).
    const double tenth = static_cast<double>(0.1f);
    vmax = vmax + tenth * vmax;
    vmin = vmin - tenth * vmin;
  }
  const double step = (vmax - vmin) / 11.0;

  const std::string block = glyphText(glyph::FullBlock);
  for (int k = 1; k <= 12; ++k) {
    const double value = vmax - (k - 1) * step;
    s.showText(0, 6 + k, 50, kLevelColours[static_cast<size_t>(k - 1)], kBlack,
               formatLine(legendLine, {std::string_view(block), std::string_view(block), value}));
  }

  drawFrame(s, p, letter, kBlack);
  for (int b = 1; b <= p.blockRows; ++b) {
    for (int c = 1; c <= p.blockCols; ++c) {
      double sum = 0.0;
      int32_t elements = 0;
      for (int i = p.rowEnd[static_cast<size_t>(b - 1)] + 1; i <= p.rowEnd[static_cast<size_t>(b)]; ++i) {
        for (int j = p.colEnd[static_cast<size_t>(c - 1)] + 1; j <= p.colEnd[static_cast<size_t>(c)]; ++j) {
          sum += element(values, rows, i, j);
          ++elements;
        }
      }
      const int level = magnitudeLevel(vmax, sum / elements, step);
      s.showText(2, b, 2 * c - 1, kLevelColours[static_cast<size_t>(level - 1)], kBlack, block);
    }
  }
  keyGoesOn(s);
}

}  // namespace zv
