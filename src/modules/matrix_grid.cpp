/*
 * Lays matrix names out as a sorted grid, filled column by column, and moves one selection over
 * it. layout takes a snapshot of the directory order in order and columnCount, which selection,
 * drawing and movement then read, so it has to run before them and again after the directory
 * changes. The selection is held as a row and column and turned into a linear position to find its
 * slot. MenuOrGrid hands a key to the grid or leaves it to the caller's menu.
 */
#include "modules/matrix_grid.h"

#include <algorithm>
#include <span>
#include <vector>

#include "platform/keys.h"
#include "screen/choice_list.h"
#include "store/matrix_directory.h"
#include "store/store_services.h"
#include "workbench/workbench.h"

namespace zv {

void MatrixGrid::layout(const Workbench& wb) {
  const int16_t count = wb.store.state.matrixCount;
  names = std::min<int16_t>(count, kRows * kColumns);
  std::array<MatrixName, kRows * kColumns> list{};
  for (int s = 1; s <= names; ++s) list.at(static_cast<size_t>(s - 1)) = wb.store.directory.slot(s).name;
  sortNames(std::span<const MatrixName>(list.data(), static_cast<size_t>(names)),
            std::span<int16_t>(order.data(), static_cast<size_t>(names)));
  // Columns fill from the left: 50 names give 21, 21, 8, 0, 0, 0.
  int16_t left = names;
  for (auto& c : columnCount) {
    c = std::min(left, kRows);
    left = static_cast<int16_t>(left - c);
  }
  // With no names this passes 0, which selectPosition raises to 1, so row and column stay usable
  // as indexes.
  if (position() > names) selectPosition(names);
}

void MatrixGrid::selectPosition(int16_t p) {
  if (p < 1) p = 1;
  // Position 21 is column 1, row 21, and position 22 is column 2, row 1.
  gridColumn = static_cast<int16_t>((p - 1) / kRows + 1);
  gridRow = static_cast<int16_t>(p - kRows * (gridColumn - 1));
}

bool MatrixGrid::selectSlot(int16_t slot) {
  for (int p = 1; p <= names; ++p)
    if (order.at(static_cast<size_t>(p - 1)) == slot) {
      selectPosition(p);
      return true;
    }
  selectPosition(1);
  return false;
}

int16_t MatrixGrid::selectedSlot() const {
  const int16_t p = position();
  // Entries of order past names may be left from a longer earlier layout, hence the test.
  return p >= 1 && p <= names ? order.at(static_cast<size_t>(p - 1)) : int16_t{0};
}

void MatrixGrid::draw(Workbench& wb) const {
  const Screen& s = wb.screen;
  for (int p = 1; p <= names; ++p) {
    const int16_t column = static_cast<int16_t>((p - 1) / kRows);
    const int16_t row = static_cast<int16_t>(p - kRows * column);
    showName(wb, row + 1, kColumnPosition.at(static_cast<size_t>(column)), s.letter(), s.background(),
             wb.store.directory.slot(order.at(static_cast<size_t>(p - 1))).name);
  }
}

void MatrixGrid::showSelection(Workbench& wb, bool highlighted) const {
  const int16_t slot = selectedSlot();
  if (slot == 0) return;
  const Screen& s = wb.screen;
  const int fg = highlighted ? s.background() : s.letter();
  const int bg = highlighted ? s.letter() : s.background();
  showName(wb, gridRow + 1, kColumnPosition.at(static_cast<size_t>(gridColumn - 1)), fg, bg,
           wb.store.directory.slot(slot).name);
}

void MatrixGrid::placeCursor(Workbench& wb) const {
  wb.screen.setCursor(gridRow + 1, kColumnPosition.at(static_cast<size_t>(gridColumn - 1)));
}

void MatrixGrid::move(int16_t code) {
  const int16_t inColumn = columnCount.at(static_cast<size_t>(gridColumn - 1));
  if (inColumn == 0) return;
  if (code == key::Up) {
    gridRow = gridRow <= 1 ? inColumn : static_cast<int16_t>(gridRow - 1);
  } else if (code == key::Down || code == key::Enter) {
    gridRow = gridRow >= inColumn ? int16_t{1} : static_cast<int16_t>(gridRow + 1);
  } else if (code == key::Left) {
    // The row needs no adjustment, because a column with another to its right is full.
    if (gridColumn > 1) --gridColumn;
  } else if (code == key::Right) {
    if (gridColumn >= kColumns) return;
    // gridColumn counts from 1, so as an index from 0 it means the next column.
    const int16_t next = columnCount.at(static_cast<size_t>(gridColumn));
    if (next == 0) return;
    ++gridColumn;
    gridRow = std::min(gridRow, next);
  }
}

void MatrixGrid::moveShown(Workbench& wb, int16_t code) {
  // The old name must lose its highlight before move changes the row and column it is drawn at.
  showSelection(wb, false);
  move(code);
  showSelection(wb, true);
}

void MenuOrGrid::placeCursor(Workbench& wb, const ChoiceList& menu, const MatrixGrid& grid) const {
  if (menuActive) {
    menu.placeCursor(wb.screen, 1);
  } else {
    grid.placeCursor(wb);
  }
}

bool MenuOrGrid::takeKey(Workbench& wb, MatrixGrid& grid, int16_t code) {
  if (code == key::AltM) {
    if (!menuActive || grid.names > 0) menuActive = !menuActive;
    return true;
  }
  if (menuActive) return false;
  grid.moveShown(wb, code);
  return true;
}

}  // namespace zv
