// The bar plot: the plot domain definition form, where the user picks rows against columns,
// columns against rows or a stretch of the diagonal, a style and two colours; the space bar
// draws the chart, any key returns to the form, alt-x leaves.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "format/formatter.h"
#include "modules/display_items.h"
#include "modules/plot_scale.h"
#include "platform/cp437.h"
#include "platform/keys.h"
#include "screen/help_topic.h"
#include "store/column_major.h"
#include "store/store_services.h"
#include "workbench/workbench.h"

namespace zv {

namespace {

constexpr int kFieldCount = 10;

struct Position {
  int row, column;
};

// f1..f10: row plot series and abscissa, column plot series and abscissa, the diagonal.
constexpr std::array<Position, kFieldCount> kFieldAt = {
    {{4, 9}, {4, 15}, {4, 30}, {4, 36}, {6, 9}, {6, 15}, {6, 30}, {6, 36}, {8, 9}, {8, 15}}};

enum class Style { MaxMin = 1, Maximum, Minimum, Average };
constexpr std::array<std::string_view, 4> kStyleText = {"Max/Min%", "Maximum%", "Minimum%", "Average%"};

constexpr int kStyleRow = 1;
constexpr int kPrimaryRow = 2;
constexpr int kMenuRows = 3;  // Style, primary colour, secondary colour
constexpr int kMenuColumn = 16;

enum class PlotKind { Rows, Columns, Diagonal };

// The form's values, style and colours: they last from entry to exit of the module.
struct PlotForm {
  std::array<int16_t, kFieldCount> f{1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  int current = 1;  // field 1..10
  int menuRow = kStyleRow;
  bool menuActive = false;
  Style style = Style::MaxMin;
  int16_t primary = 7;    // the maximum and the average bars
  int16_t secondary = 7;  // the minimum bars
  bool colour = false;    // false: monochrome characters in normal colours
};

// The matrix being plotted.
struct Plotted {
  const MatrixName& name;
  const double* values;
  int16_t rows, cols;

  double at(int i, int j) const { return ColumnMajor(values, rows, cols)(i, j); }
};

int16_t upperLimit(int field, const Plotted& m) {
  switch (field) {
    case 1:
    case 2:
    case 7:
    case 8:
      return m.rows;
    case 3:
    case 4:
    case 5:
    case 6:
      return m.cols;
    default:
      return std::min(m.rows, m.cols);
  }
}

int16_t& fieldValue(PlotForm& form, int field) { return form.f[static_cast<size_t>(field - 1)]; }

// --- the form ---

void drawNumber(Screen& s, int row, int column, int16_t value) {
  static const Format number("(I5,'%')");
  s.showText(0, row, column, s.background(), s.letter(), formatLine(number, {value}));
}

void drawStyle(Screen& s, const PlotForm& form) {
  s.showText(0, 12, kMenuColumn, s.background(), s.letter(), kStyleText[static_cast<size_t>(form.style) - 1]);
}

void drawForm(Screen& s, const PlotForm& form) {
  const int l = s.letter();
  const int b = s.background();
  s.clearScreen(l, b);
  struct Label {
    int row, column;
    std::string_view text;
  };
  static constexpr std::array<Label, 15> kLabels = {{{0, 0, "Plot Domain Definition%"},
                                                     {1, 12, "Bounds%"},
                                                     {1, 31, "Abscissa%"},
                                                     {2, 2, "Select%"},
                                                     {2, 9, "Start   End%"},
                                                     {2, 30, "Start   End%"},
                                                     {4, 5, "Row%"},
                                                     {4, 23, "Column%"},
                                                     {6, 2, "Column%"},
                                                     {6, 26, "Row%"},
                                                     {8, 4, "Diag%"},
                                                     {10, 0, "alt-m to change menus%"},
                                                     {12, 9, "Style%"},
                                                     {14, 0, "Prim/Max Color%"},
                                                     {16, 1, "Sec/Min Color%"}}};
  for (const Label& label : kLabels) s.showText(0, label.row, label.column, l, b, label.text);
  drawStyle(s, form);
  drawNumber(s, 14, kMenuColumn, form.primary);
  drawNumber(s, 16, kMenuColumn, form.secondary);
  for (int k = 1; k <= kFieldCount; ++k) {
    const Position p = kFieldAt[static_cast<size_t>(k - 1)];
    drawNumber(s, p.row, p.column, form.f[static_cast<size_t>(k - 1)]);
  }
}

void placeCursor(Screen& s, const PlotForm& form) {
  if (form.menuActive) {
    s.setCursor(10 + 2 * form.menuRow, kMenuColumn);
  } else {
    const Position p = kFieldAt[static_cast<size_t>(form.current - 1)];
    s.setCursor(p.row, p.column);
  }
}

// A movement key of the form; other special keys do nothing.
void formKey(Screen& s, PlotForm& form, int code) {
  if (code == key::AltM) {
    form.menuActive = !form.menuActive;
    return;
  }
  if (!form.menuActive) {
    if (code == key::Up) {
      form.current -= 4;
      if (form.current <= 0) form.current += 10;
    } else if (code == key::Down || code == key::Enter) {
      form.current += 4;
      if (form.current > 10) form.current -= 10;
    } else if (code == key::Left) {
      form.current = std::max(1, form.current - 1);
    } else if (code == key::Right) {
      form.current = std::min(kFieldCount, form.current + 1);
    }
    return;
  }
  if (code == key::Up) {
    form.menuRow = form.menuRow == 1 ? kMenuRows : form.menuRow - 1;
  } else if (code == key::Down || code == key::Enter) {
    form.menuRow = form.menuRow == kMenuRows ? 1 : form.menuRow + 1;
  } else if ((code == key::Left || code == key::Right) && form.menuRow == kStyleRow) {
    int style = static_cast<int>(form.style) + (code == key::Left ? -1 : 1);
    if (style < 1) style = 4;
    if (style > 4) style = 1;
    form.style = static_cast<Style>(style);
    drawStyle(s, form);
  }
}

// A number typed into a field or a colour, starting with the key already pressed. Returns the
// key that ended it when that key is still to be carried out on the form, else 0.
int enterValue(Screen& s, PlotForm& form, const Plotted& m, char first) {
  Position at{};
  if (form.menuActive) {
    at = Position{10 + 2 * form.menuRow, kMenuColumn};
  } else {
    at = kFieldAt[static_cast<size_t>(form.current - 1)];
  }
  s.showText(5, at.row, at.column, s.letter(), s.background(), " ");
  const FieldResult r =
      s.promptField(field::IntegerNoPrompt, at.row, at.column, "", first, s.background(), s.letter(), help_topic::Plot);
  if (!r.aborted) {
    if (!form.menuActive) {
      fieldValue(form, form.current) = std::min(r.intValue, upperLimit(form.current, m));
    } else if (r.intValue >= 0 && r.intValue <= 15) {
      (form.menuRow == kPrimaryRow ? form.primary : form.secondary) = r.intValue;
    }
  }
  // The echo may have run over the neighbouring texts: the whole form is shown again.
  drawForm(s, form);
  if (r.aborted || r.endKey == key::Enter) return 0;
  return r.endKey;
}

// --- the chart ---

struct Group {
  double minimum, maximum, average;
};

class Chart {
 public:
  Chart(Screen& s, PlotForm& form, const Plotted& m) : s_(s), form_(form), m_(m) {}

  void draw() {
    settleFields();
    chooseSeries();
    range_ = widenRange(lowest(), highest());
    scale_ = verticalScale(range_);
    axis_ = horizontalScale(a_, b_);
    s_.clearScreen(s_.letter(), s_.background());
    drawFrame();
    drawBottomLine();
    drawValueLabels();
    drawIndexLabels();
    drawBars();
  }

 private:
  // Values below 1 are taken as 1 (no row, column or diagonal index is smaller), values over the
  // matrix's size as its size, and every start and end pair is put in order; the form shows the
  // fields so settled when it comes back.
  void settleFields() {
    for (int k = 1; k <= kFieldCount; ++k) {
      int16_t& v = fieldValue(form_, k);
      v = std::clamp<int16_t>(v, 1, upperLimit(k, m_));
    }
    for (int k = 1; k < kFieldCount; k += 2) {
      int16_t& first = fieldValue(form_, k);
      int16_t& last = fieldValue(form_, k + 1);
      if (last < first) std::swap(first, last);
    }
  }

  void chooseSeries() {
    const auto& f = form_.f;
    if (form_.current <= 4) {
      kind_ = PlotKind::Rows;
      s1_ = f[0], s2_ = f[1], a_ = f[2], b_ = f[3];
    } else if (form_.current <= 8) {
      kind_ = PlotKind::Columns;
      s1_ = f[4], s2_ = f[5], a_ = f[6], b_ = f[7];
    } else {
      kind_ = PlotKind::Diagonal;
      s1_ = s2_ = 1;
      a_ = f[8], b_ = f[9];
    }
  }

  int seriesCount() const { return s2_ - s1_ + 1; }

  double value(int series, int index) const {
    switch (kind_) {
      case PlotKind::Rows:
        return m_.at(series, index);
      case PlotKind::Columns:
        return m_.at(index, series);
      default:
        return m_.at(index, index);
    }
  }

  // The range of the plotted values; values that are no finite numbers cannot be scaled and are
  // left out of it.
  double lowest() const { return extreme(true); }
  double highest() const { return extreme(false); }
  double extreme(bool lowest) const {
    bool any = false;
    double e = 0.0;
    for (int sr = s1_; sr <= s2_; ++sr) {
      for (int i = a_; i <= b_; ++i) {
        const double v = value(sr, i);
        if (!std::isfinite(v)) continue;
        if (!any || (lowest ? v < e : v > e)) e = v;
        any = true;
      }
    }
    return e;
  }

  void drawFrame() {
    const int l = s_.letter();
    const int b = s_.background();
    for (int r = kChartTopRow; r <= kChartBottomRow; ++r) {
      s_.showText(1, r, 5, l, b, glyphText(glyph::Vertical));
      s_.showText(1, r, 79, l, b, glyphText(glyph::Vertical));
    }
    s_.showText(73, 0, 6, l, b, glyphText(glyph::Horizontal));
    s_.showText(73, 22, 6, l, b, glyphText(glyph::Horizontal));
    s_.showText(1, 0, 5, l, b, glyphText(glyph::CornerTopLeft));
    s_.showText(1, 0, 79, l, b, glyphText(glyph::CornerTopRight));
    s_.showText(1, 22, 5, l, b, glyphText(glyph::CornerBottomLeft));
    s_.showText(1, 22, 79, l, b, glyphText(glyph::CornerBottomRight));
  }

  // A bracketed range on row 24, its blanks squeezed out.
  void showRange(const Format& format, int column, int16_t first, int16_t last) {
    std::string text = formatLine(format, {first, last});
    squeezeText(text);
    s_.showText(0, 24, column, s_.letter(), s_.background(), text);
  }

  void drawBottomLine() {
    static const Format rowsText("('Rows[',I5,':',I5,']%')");
    static const Format columnsText("('Columns[',I5,':',I5,']%')");
    static const Format diagonalText("('Diagonal[',I5,':',I5,']%')");
    static const Format matrixText("('Matrix : ',A8,'%')");
    const auto& f = form_.f;
    if (kind_ == PlotKind::Rows) {
      showRange(rowsText, 0, f[0], f[1]);
      showRange(columnsText, 35, f[2], f[3]);
    } else if (kind_ == PlotKind::Columns) {
      showRange(columnsText, 0, f[4], f[5]);
      showRange(rowsText, 35, f[6], f[7]);
    } else {
      showRange(diagonalText, 35, f[8], f[9]);
    }
    s_.showText(0, 24, 61, s_.letter(), s_.background(), formatLine(matrixText, {nameView(m_.name)}));
  }

  void drawValueLabels() {
    static const Format exponentText("('1E',I5,'%')");
    static const Format label("(F5.2,'%')");
    static const Format wideLabel("(F5.1,'%')");
    const int p = scale_.labelExponent();
    std::string text = formatLine(exponentText, {static_cast<int32_t>(p)});
    squeezeText(text);
    s_.showText(0, 0, 0, s_.letter(), s_.background(), text);
    const double power = std::pow(10.0, p);
    for (int k = 0; k <= 4; ++k) {
      const int row = kChartBottomRow - 5 * k;
      const double v = (scale_.low + k * scale_.unit) / power;
      s_.showText(0, row, 0, s_.letter(), s_.background(), formatLine(v > -10.0 ? label : wideLabel, {v}));
      s_.showText(1, row, 5, s_.letter(), s_.background(), glyphText(glyph::LeftTick));
    }
  }

  void drawIndexLabels() {
    static const Format label("(I5,'%')");
    for (int k = 0; k <= 7; ++k) {
      const int32_t v = axis_.start + k * axis_.tick;
      s_.showText(0, 23, 2 + 10 * k, s_.letter(), s_.background(), formatLine(label, {v}));
      s_.showText(1, 22, kChartFirstColumn + 10 * k, s_.letter(), s_.background(), glyphText(glyph::BottomTick));
    }
  }

  Group group(int i1, int i2) const {
    double sum = 0.0;
    double lo = value(s1_, i1);
    double hi = lo;
    for (int sr = s1_; sr <= s2_; ++sr) {
      for (int i = i1; i <= i2; ++i) {
        const double v = value(sr, i);
        sum += v;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
    }
    return Group{lo, hi, sum / (static_cast<double>(i2 - i1 + 1) * seriesCount())};
  }

  // One bar from the zero line to the value's row, width columns from column.
  void bar(double v, int column, int16_t colour, int cellBackground, int zeroBackground) {
    if (v == 0.0) return;
    const int zero = scale_.zeroRow();
    const int to = scale_.rowOf(v);
    const int width = axis_.width;
    const int l = s_.letter();
    const int b = s_.background();
    if (v > 0.0) {
      for (int r = zero; r >= std::min(to, zero); --r) {
        if (!form_.colour)
          s_.showText(width, r, column, l, b, glyphText(glyph::FullBlock));
        else if (r == zero)
          s_.showText(width, r, column, colour, zeroBackground, glyphText(glyph::UpperHalf));
        else
          s_.showText(width, r, column, colour, cellBackground, glyphText(glyph::FullBlock));
      }
    } else {
      for (int r = zero; r <= std::max(to, zero); ++r) {
        if (!form_.colour)
          s_.showText(width, r, column, l, b, glyphText(glyph::MediumShade));
        else if (r == zero)
          s_.showText(width, r, column, colour, zeroBackground, glyphText(glyph::LowerHalf));
        else
          s_.showText(width, r, column, colour, cellBackground, glyphText(glyph::FullBlock));
      }
    }
  }

  void drawGroup(const Group& g, int column) {
    const int b = s_.background();
    const bool both = form_.style == Style::MaxMin && seriesCount() > 1;
    if (!both) {
      if (form_.style == Style::Minimum)
        bar(g.minimum, column, form_.secondary, b, b);
      else
        bar(form_.style == Style::Average ? g.average : g.maximum, column, form_.primary, b, b);
      return;
    }
    // Each bar's cells carry the other bar's colour behind them, so that where the two meet on
    // the zero line the cell shows the upper half of one over the lower half of the other.
    const bool apart = g.maximum > 0.0 && g.minimum < 0.0;
    const int maxZero = apart ? form_.secondary : b;
    const int minZero = apart ? form_.primary : b;
    // The shorter bar is drawn last, over the longer one.
    if (g.maximum < 0.0) {
      bar(g.minimum, column, form_.secondary, form_.primary, minZero);
      bar(g.maximum, column, form_.primary, form_.secondary, maxZero);
    } else {
      bar(g.maximum, column, form_.primary, form_.secondary, maxZero);
      bar(g.minimum, column, form_.secondary, form_.primary, minZero);
    }
  }

  void drawBars() {
    int column = axis_.firstColumn;
    const int32_t g = axis_.groupSize;
    for (int32_t i1 = a_; i1 <= b_; column += axis_.width) {
      const int32_t i2 = std::min<int32_t>(b_, g == 1 ? i1 : (i1 + g - 1) / g * g);
      drawGroup(group(i1, i2), column);
      i1 = i2 + 1;
    }
  }

  Screen& s_;
  PlotForm& form_;
  const Plotted& m_;
  PlotKind kind_ = PlotKind::Rows;
  int s1_ = 1, s2_ = 1;  // the series
  int a_ = 1, b_ = 1;    // the abscissa
  ValueRange range_;
  VerticalScale scale_;
  HorizontalScale axis_;
};

PlotForm startingForm(const Workbench& wb) {
  PlotForm form;
  const int16_t mode = wb.store.state.startupVideoMode;
  form.colour = mode == 1 || mode == 3 || mode == 4;
  if (form.colour) {
    form.primary = wb.config.backgroundColour == 4 ? 14 : 4;
    form.secondary = wb.config.backgroundColour == 2 ? 1 : 2;
  }
  return form;
}

}  // namespace

void plotModule(Workbench& wb, const MatrixRef& matrix) {
  if (matrix.values == nullptr || matrix.rows < 1 || matrix.cols < 1) return;
  Screen& s = wb.screen;
  const Plotted m{matrix.name, matrix.values, matrix.rows, matrix.cols};
  PlotForm form = startingForm(wb);
  drawForm(s, form);
  for (;;) {
    placeCursor(s, form);
    char ch = 0;
    int16_t code = 0;
    const KeyOutcome outcome = s.readKey(ch, code, help_topic::Plot);
    if (outcome == KeyOutcome::Abort) return;
    if (outcome == KeyOutcome::Special) {
      formKey(s, form, code);
      continue;
    }
    if (ch == ' ') {
      Chart(s, form, m).draw();
      if (s.readKey(ch, code, help_topic::Plot) == KeyOutcome::Abort) return;
      drawForm(s, form);
      continue;
    }
    if (form.menuActive && form.menuRow == kStyleRow) continue;
    if (const int pending = enterValue(s, form, m, ch); pending != 0) formKey(s, form, pending);
  }
}

}  // namespace zv
