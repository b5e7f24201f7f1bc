#pragma once
// The paged view of one matrix: a header line, column headings and up to 20 rows of 6 values,
// moved over the matrix with the arrow and page keys. The Display module shows matrices through
// it; the element editor adds editing keys to the same view.

#include <array>
#include <cstdint>

#include "store/directory_record.h"
#include "store/matrix_ref.h"

namespace zv {

struct Workbench;
class Screen;

class MatrixPageView {
 public:
  static constexpr int kPageRows = 20;
  static constexpr int kPageColumns = 6;
  static constexpr int kTopRow = 3;  // screen row of the first data row
  static constexpr int kFieldWidth = 12;

  // The matrix's values are read only; its record must be set.
  MatrixPageView(Workbench& wb, const MatrixRef& matrix);

  // A fresh screen with the header and the page from element (1, 1).
  void open();
  // Shows the page whose first row and column are as close to the requested ones as a full page
  // allows; the cursor goes to the requested element unless it is to stay where it is.
  void showPage(int32_t firstRow, int32_t firstColumn);
  // The data rows of the same page again, the cursor on the page's top-left cell.
  void redrawInPlace();
  // Carries out a movement key of kMovementKeys (arrows, pages, Home, End, their ctrl forms,
  // alt-G); false when the key is none of them.
  bool move(int16_t code, int helpTopic);
  void placeCursor();

  // The element under the cursor, from 1.
  int32_t elementRow() const { return firstRow_ + cursorRow_ - kTopRow; }
  int32_t elementColumn() const { return firstColumn_ + cursorSlot_ - 1; }
  // Writes the value of the element under the cursor into its field again.
  void showElement();
  // The sum of the cursor's row or column on row 24.
  void showRowSum();
  void showColumnSum();

 private:
  double value(int32_t i, int32_t j) const;
  int bottomRow() const { return kTopRow + shownRows_ - 1; }
  int32_t lastRow() const { return firstRow_ + shownRows_ - 1; }
  int32_t lastColumn() const { return firstColumn_ + shownColumns_ - 1; }
  void drawHeader();
  void drawDataRow(int screenRow, int32_t row);
  int windowBottom() const { return kTopRow + kPageRows - 1; }

  // One movement key: the key, what it does, and the member that does it (the help topic is for
  // the prompts of alt-G).
  struct MovementKey {
    int16_t code;
    const char* what;
    void (MatrixPageView::*run)(int helpTopic);
  };
  static const std::array<MovementKey, 13> kMovementKeys;
  void rowUp(int helpTopic);
  void rowDown(int helpTopic);
  void columnLeft(int helpTopic);
  void columnRight(int helpTopic);
  void pageUp(int helpTopic);
  void pageDown(int helpTopic);
  void pageLeft(int helpTopic);
  void pageRight(int helpTopic);
  void firstElement(int helpTopic);
  void lastElement(int helpTopic);
  void pageTopLeft(int helpTopic);
  void pageBottomRight(int helpTopic);
  void goToElement(int helpTopic);

  Workbench& wb_;
  Screen& s_;
  MatrixName name_;
  const double* values_;
  int16_t rows_;
  int16_t cols_;
  const DirectoryRecord& record_;

  int32_t firstRow_ = 1;
  int32_t firstColumn_ = 1;
  int shownRows_ = 0;
  int shownColumns_ = 0;
  int cursorRow_ = kTopRow;  // screen row
  int cursorSlot_ = 1;       // 1..shownColumns_
  bool keepCursor_ = false;  // the next showPage leaves the cursor where it is
};

// The Display item: views the matrix until alt-x. A record without values says so and returns.
void matrixPageView(Workbench& wb, const MatrixRef& matrix);

// "NO MATRIX DATA AVAILABLE" for a while: what the views show for a matrix without values.
void showNoMatrixData(Workbench& wb);

}  // namespace zv
