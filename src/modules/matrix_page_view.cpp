/*
 * Shows a matrix through a window of rows and columns and keeps a cursor on one of its elements.
 * The state is the window's first row and column plus the cursor's screen row and field; the
 * element under the cursor is computed from these. Movement keys go through a table to members
 * that shift the cursor inside the window, scroll by one row, or call showPage to place and draw a
 * new window. matrixPageView opens the view and then loops over placing the cursor, reading a key
 * and carrying it out.
 */
#include "modules/matrix_page_view.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "format/formatter.h"
#include "platform/keys.h"
#include "screen/help_topic.h"
#include "store/column_major.h"
#include "store/store_services.h"
#include "workbench/workbench.h"

namespace zv {

namespace {

// The data rows end on screen row 22, so sums and prompts here leave the page intact.
constexpr int kMessageRow = 24;

// The first row (or column) of the window for the requested one: as close as a full page allows.
int32_t windowStart(int32_t requested, int32_t count, int32_t page) {
  // With 50 rows and a page of 20, a request for row 45 gives 31, the last start that fills the
  // page. A matrix shorter than the page makes the difference drop below 1, and the outer max
  // brings it back to 1.
  return std::max<int32_t>(1, std::min(requested, count - page + 1));
}

int32_t clampInto(int32_t v, int32_t low, int32_t high) { return std::max(low, std::min(v, high)); }

}  // namespace

// The values and the record are referred to, not copied, so both must stay in place while the view
// exists; name and dimensions are copies.
MatrixPageView::MatrixPageView(Workbench& wb, const MatrixRef& matrix)
    : wb_(wb),
      s_(wb.screen),
      name_(matrix.name),
      values_(matrix.values),
      rows_(matrix.rows),
      cols_(matrix.cols),
      record_(*matrix.record) {}

double MatrixPageView::value(int32_t i, int32_t j) const { return ColumnMajor(values_, rows_, cols_)(i, j); }

void MatrixPageView::open() {
  s_.clearScreen(s_.letter(), s_.background());
  drawHeader();
  showPage(1, 1);
}

void MatrixPageView::drawHeader() {
  static const Format kHeader("('MATRIX : ',A8,'  [',I5,',',I5,']  ',F8.2,3X,2(A8,2X),'%')");
  // The share of used terms in percent: 30 of 120 shows as 25.00. A size of 0 would divide by zero
  // and shows 0 instead.
  const double density = record_.size > 0 ? static_cast<double>(record_.usedTerms) / record_.size * 100.0 : 0.0;
  const std::string date = formatStamp(record_.dateStamp, '/');
  const std::string time = formatStamp(record_.timeStamp, ':');
  s_.showText(
      0, 0, 0, s_.letter(), s_.background(),
      formatLine(kHeader, {nameView(name_), rows_, cols_, density, std::string_view(date), std::string_view(time)}));
}

void MatrixPageView::drawDataRow(int screenRow, int32_t row) {
  static const Format kRow("(I6,1P6E12.4)");
  // The row number takes 6 characters and each value 12; placeCursor and showElement compute their
  // screen columns from these widths.
  std::array<FormatValue, kPageColumns + 1> line{};
  line[0] = row;
  for (int k = 0; k < shownColumns_; ++k) line.at(static_cast<size_t>(k + 1)) = value(row, firstColumn_ + k);
  std::vector<std::string> records;
  // The span ends after the columns on show, so a narrow matrix prints no unused entries of the
  // array.
  formatWrite(records, kScreenCols, kRow,
              std::span<const FormatValue>(line.data(), static_cast<size_t>(shownColumns_ + 1)));
  // A full line, so nothing of the row shown before is left.
  s_.showText(0, screenRow, 0, s_.letter(), s_.background(),
              records.empty() ? std::string(kScreenCols, ' ') : records.front());
}

// Needs at least one row and one column. Requests outside the matrix are allowed: the window start
// and the cursor are each brought into range.
void MatrixPageView::showPage(int32_t firstRow, int32_t firstColumn) {
  static const Format kHeadings("(3X,6I12)");
  firstRow_ = windowStart(firstRow, rows_, kPageRows);
  firstColumn_ = windowStart(firstColumn, cols_, kPageColumns);
  // Since the window start leaves a full page where it can, the shown counts come out the same for
  // every page of a matrix.
  shownRows_ = static_cast<int>(std::min<int32_t>(kPageRows, rows_ - firstRow_ + 1));
  shownColumns_ = static_cast<int>(std::min<int32_t>(kPageColumns, cols_ - firstColumn_ + 1));

  std::array<FormatValue, kPageColumns> headings{};
  for (int k = 0; k < shownColumns_; ++k) headings.at(static_cast<size_t>(k)) = firstColumn_ + k;
  std::vector<std::string> records;
  formatWrite(records, kScreenCols, kHeadings,
              std::span<const FormatValue>(headings.data(), static_cast<size_t>(shownColumns_)));
  s_.showText(0, 2, 0, s_.letter(), s_.background(), records.front());
  for (int k = 0; k < shownRows_; ++k) drawDataRow(kTopRow + k, firstRow_ + k);

  if (!keepCursor_) {
    // The cursor follows the requested row, not the window start: row 45 of 50 opens the window at
    // 31 and puts the cursor on screen row 3 + 14 = 17, from which elementRow gets 31 + 17 - 3 =
    // 45.
    cursorRow_ = kTopRow + static_cast<int>(clampInto(firstRow, 1, rows_) - firstRow_);
    cursorSlot_ = 1 + static_cast<int>(clampInto(firstColumn, 1, cols_) - firstColumn_);
  }
  // The request to keep the cursor holds for one call; columnLeft and columnRight set it again
  // each time.
  keepCursor_ = false;
}

void MatrixPageView::redrawInPlace() { showPage(firstRow_, firstColumn_); }

// Field 1 starts at screen column 6, after the row number, and field 3 at 6 + 24 = 30.
void MatrixPageView::placeCursor() { s_.setCursor(cursorRow_, 6 + kFieldWidth * (cursorSlot_ - 1)); }

void MatrixPageView::showElement() {
  static const Format kElement("(1PE12.4,'%')");
  s_.showText(0, cursorRow_, 6 + kFieldWidth * (cursorSlot_ - 1), s_.letter(), s_.background(),
              formatLine(kElement, {value(elementRow(), elementColumn())}));
}

// Adds up the whole matrix row, including columns outside the window. Paging does not write to the
// message row, so the text stays there when the cursor moves on.
void MatrixPageView::showRowSum() {
  static const Format kRowSum("('The Summation of Row',I6,' is ',1PE14.6,'   %')");
  const int32_t i = elementRow();
  double sum = 0.0;
  for (int32_t j = 1; j <= cols_; ++j) sum += value(i, j);
  s_.showText(0, kMessageRow, 0, s_.letter(), s_.background(), formatLine(kRowSum, {i, sum}));
}

void MatrixPageView::showColumnSum() {
  static const Format kColumnSum("('The Summation of Column',I6,' is ',1PE14.6,'%')");
  const int32_t j = elementColumn();
  double sum = 0.0;
  for (int32_t i = 1; i <= rows_; ++i) sum += value(i, j);
  s_.showText(0, kMessageRow, 0, s_.letter(), s_.background(), formatLine(kColumnSum, {j, sum}));
}

// Leaving either prompt by abort keeps the page and cursor as they were. Numbers outside the
// matrix go to the nearest edge: row 900 of 50 becomes 50, and 0 becomes 1.
void MatrixPageView::goToElement(int helpTopic) {
  const int fg = s_.letter();
  const int bg = s_.background();
  const FieldResult row = s_.promptField(field::Integer, kMessageRow, 0, "Enter ROW:%", ' ', fg, bg, helpTopic);
  if (row.aborted) return;
  // The second prompt uses the same screen row, so the first one and its answer are cleared
  // beforehand.
  s_.promptField(field::Clear, kMessageRow, 0, "", ' ', fg, bg, helpTopic);
  const FieldResult column = s_.promptField(field::Integer, kMessageRow, 0, "Enter COLUMN:%", ' ', fg, bg, helpTopic);
  if (column.aborted) return;
  s_.promptField(field::Clear, kMessageRow, 0, "", ' ', fg, bg, helpTopic);
  showPage(clampInto(row.intValue, 1, rows_), clampInto(column.intValue, 1, cols_));
}

// The movement keys, written once: the key, what it does, and the member that does it.
const std::array<MatrixPageView::MovementKey, 13> MatrixPageView::kMovementKeys = {{
    {key::Up, "one row up; on the top row the page scrolls down by a row", &MatrixPageView::rowUp},
    {key::Down, "one row down; on the bottom row the page scrolls up by a row", &MatrixPageView::rowDown},
    {key::Left, "one column left; in the first column the page moves by a column", &MatrixPageView::columnLeft},
    {key::Right, "one column right; in the last column the page moves by a column", &MatrixPageView::columnRight},
    {key::PgUp, "the page of rows above", &MatrixPageView::pageUp},
    {key::PgDn, "the page of rows below", &MatrixPageView::pageDown},
    {key::CtrlLeft, "the page of columns to the left", &MatrixPageView::pageLeft},
    {key::CtrlRight, "the page of columns to the right", &MatrixPageView::pageRight},
    {key::Home, "element (1, 1)", &MatrixPageView::firstElement},
    {key::End, "the last element", &MatrixPageView::lastElement},
    {key::CtrlHome, "the top-left cell of the page", &MatrixPageView::pageTopLeft},
    {key::CtrlEnd, "the bottom-right cell of the page", &MatrixPageView::pageBottomRight},
    {key::AltG, "asks for a row and a column and goes to that element", &MatrixPageView::goToElement},
}};

// The help topic is passed to whichever member runs, but goToElement alone uses it. The false
// result lets a caller try the key against its own commands.
bool MatrixPageView::move(int16_t code, int helpTopic) {
  for (const MovementKey& k : kMovementKeys) {
    if (k.code == code) {
      (this->*k.run)(helpTopic);
      return true;
    }
  }
  return false;
}

void MatrixPageView::rowUp(int) {
  if (cursorRow_ > kTopRow) {
    --cursorRow_;
  } else if (firstRow_ > 1) {
    // One line of the terminal scrolls instead of the page being drawn again.
    s_.scrollWindow(0, 1, s_.letter(), s_.background(), kTopRow, 0, windowBottom(), kScreenCols - 1);
    // The window start changes before the drawing, so that the line freed at the top receives the
    // new first row.
    --firstRow_;
    drawDataRow(kTopRow, firstRow_);
  }
}

void MatrixPageView::rowDown(int) {
  if (cursorRow_ < bottomRow()) {
    ++cursorRow_;
  } else if (lastRow() < rows_) {
    // This branch needs more rows than a page holds, so the bottom data row is also the bottom of
    // the scrolled window. From rows 1 to 20, the window start becomes 2 and row 21 is drawn on
    // screen row 22.
    s_.scrollWindow(1, 1, s_.letter(), s_.background(), kTopRow, 0, windowBottom(), kScreenCols - 1);
    ++firstRow_;
    drawDataRow(bottomRow(), lastRow());
  }
}

void MatrixPageView::columnLeft(int) {
  if (cursorSlot_ > 1) {
    --cursorSlot_;
  } else if (firstColumn_ > 1) {
    // Without this, showPage would move the cursor to the top row of the page.
    keepCursor_ = true;
    showPage(firstRow_, firstColumn_ - 1);
  }
}

void MatrixPageView::columnRight(int) {
  if (cursorSlot_ < shownColumns_) {
    ++cursorSlot_;
  } else if (lastColumn() < cols_) {
    // The cursor stays in the last field while the columns shift under it, so the element moves on
    // by one column; showPage would otherwise send it to the first field.
    keepCursor_ = true;
    showPage(firstRow_, firstColumn_ + 1);
  }
}

void MatrixPageView::pageUp(int) {
  // The request may fall below 1: from first row 5 it is -15, which shows the page from row 1 with
  // the cursor on its top row.
  if (firstRow_ > 1) showPage(firstRow_ - kPageRows, firstColumn_);
}

void MatrixPageView::pageDown(int) {
  if (lastRow() < rows_) showPage(firstRow_ + kPageRows, firstColumn_);
}

void MatrixPageView::pageLeft(int) {
  if (firstColumn_ > 1) showPage(firstRow_, firstColumn_ - kPageColumns);
}

void MatrixPageView::pageRight(int) {
  // Near the right edge the window moves by less than a page. With 10 columns, going on from
  // column 1 requests 7; the window starts at 5 and the cursor stands in field 3, on column 7.
  if (lastColumn() < cols_) showPage(firstRow_, firstColumn_ + kPageColumns);
}

void MatrixPageView::firstElement(int) {
  // On the first page already, moving the cursor is enough and nothing is drawn again.
  if (firstRow_ == 1 && firstColumn_ == 1) {
    cursorRow_ = kTopRow;
    cursorSlot_ = 1;
  } else {
    showPage(1, 1);
  }
}

// For 50 rows and 10 columns the window starts at (31, 5) with the cursor in its bottom-right
// cell.
void MatrixPageView::lastElement(int) { showPage(rows_, cols_); }

void MatrixPageView::pageTopLeft(int) {
  cursorRow_ = kTopRow;
  cursorSlot_ = 1;
}

void MatrixPageView::pageBottomRight(int) {
  // Uses the counts on show, so a matrix of 3 rows and 2 columns puts the cursor on screen row 5,
  // field 2, not on an empty line.
  cursorRow_ = bottomRow();
  cursorSlot_ = shownColumns_;
}

void showNoMatrixData(Workbench& wb) { wb.screen.flashMessage(12, 25, "NO MATRIX DATA AVAILABLE%", 3); }

void matrixPageView(Workbench& wb, const MatrixRef& matrix) {
  // showPage and its cursor arithmetic need at least one element, so this test comes before the
  // view is built.
  if (matrix.record->size <= 0 || matrix.rows <= 0 || matrix.cols <= 0) {
    showNoMatrixData(wb);
    return;
  }
  MatrixPageView view(wb, matrix);
  view.open();
  Screen& s = wb.screen;
  for (;;) {
    // The movement members just record the cursor's place, and drawing may leave it elsewhere, so
    // it is set before each key is read.
    view.placeCursor();
    char ch = 0;
    int16_t code = 0;
    const KeyOutcome outcome = s.readKey(ch, code, help_topic::PageView);
    if (outcome == KeyOutcome::Abort) return;
    // Ordinary characters have no meaning in this view and are dropped.
    if (outcome != KeyOutcome::Special) continue;
    if (code == key::F1) {
      view.showRowSum();
    } else if (code == key::F2) {
      view.showColumnSum();
    } else {
      view.move(code, help_topic::PageView);
    }
  }
}

}  // namespace zv
