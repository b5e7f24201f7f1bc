#pragma once
// The grid of matrix names the Display and Edit modules choose from: the user matrices sorted by
// name, in up to six columns of 21 names, with one name selected.

#include <array>
#include <cstdint>

namespace zv {

class ChoiceList;
struct Workbench;

struct MatrixGrid {
  static constexpr int16_t kRows = 21;
  static constexpr int16_t kColumns = 6;
  // Screen column of each grid column; grid row r stands on screen row r + 1.
  static constexpr std::array<int16_t, kColumns> kColumnPosition = {1, 12, 23, 34, 45, 56};

  std::array<int16_t, kRows * kColumns> order{};  // directory slots in name order, 1..names
  std::array<int16_t, kColumns> columnCount{};    // names in each grid column
  int16_t names = 0;
  int16_t gridRow = 1;
  int16_t gridColumn = 1;

  // Sorts the names and fills the columns; a selection beyond the last name moves onto it.
  void layout(const Workbench& wb);
  // The name at linear position p (21 to a column) becomes the selection.
  void selectPosition(int16_t p);
  // Selects the matrix in this slot; false (and the first name selected) when it is not laid out.
  bool selectSlot(int16_t slot);
  int16_t position() const { return static_cast<int16_t>(kRows * (gridColumn - 1) + gridRow); }
  // Directory slot of the selected name; 0 when there are no names.
  int16_t selectedSlot() const;

  // Every name in normal colours.
  void draw(Workbench& wb) const;
  void showSelection(Workbench& wb, bool highlighted) const;
  void placeCursor(Workbench& wb) const;
  // Up, Down, Enter, Left and Right move the selection (wrapping within a column); other codes
  // do nothing.
  void move(int16_t code);
  // The same move with the selection shown where it ends.
  void moveShown(Workbench& wb, int16_t code);
};

// The focus of a module screen with a menu beside the grid of names: alt-m switches it, to the
// grid only while the grid holds names.
struct MenuOrGrid {
  bool menuActive = false;

  void placeCursor(Workbench& wb, const ChoiceList& menu, const MatrixGrid& grid) const;
  // alt-m switches the focus; with the grid in focus every other key moves its selection. False:
  // the menu has the focus and the key is the menu's to take.
  bool takeKey(Workbench& wb, MatrixGrid& grid, int16_t code);
};

}  // namespace zv
