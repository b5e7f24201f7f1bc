/*
 * Runs a menu of items against a grid of matrices: one item and one matrix are current, and a
 * character key runs that item on that matrix. Keys enter through run, which passes movement keys
 * to moveSelection and leaves the rest to runItem; that one loads the matrix and hands a reference
 * to the item's function. The grid has to be laid out before it is drawn, and again after an
 * erase, which changes the list of names.
 */
#include "modules/display_module.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

#include "modules/display_items.h"
#include "modules/matrix_grid.h"
#include "modules/matrix_page_view.h"
#include "platform/keys.h"
#include "screen/choice_list.h"
#include "screen/help_topic.h"
#include "store/matrix_directory.h"
#include "store/matrix_ref.h"
#include "store/residency.h"
#include "store/store_services.h"
#include "workbench/workbench.h"

namespace zv {

namespace {

constexpr int kItemColumn = 72;
constexpr int kHeadingColumn = 71;

// The values follow the order of kItems counted from 1, because runItem compares them with
// items_.current(); a new entry has to go into both at the same place.
enum Item : int16_t { Display = 1, Status, Erase, Row, Column, Full, Bar, Magnitude, Population };

constexpr std::array<ChoiceEntry, 9> kItems = {{{"Display%", 1},
                                                {"Status%", 2},
                                                {"Erase%", 3},
                                                {"Row%", 6},
                                                {"Column%", 7},
                                                {"Full%", 8},
                                                {"Bar%", 11},
                                                {"Mag.%", 12},
                                                {"Pop.%", 13}}};

struct Heading {
  std::string_view text;
  int row;
};

// Each heading sits one row above the first entry of its group: PRINT at 5 over Row at 6, PLOT at
// 10 over Bar at 11.
constexpr std::array<Heading, 3> kHeadings = {{{"MENU%", 0}, {"PRINT%", 5}, {"PLOT%", 10}}};

// The module's selection: it lasts from entry to exit and survives every item.
class DisplayModule {
 public:
  explicit DisplayModule(Workbench& wb) : wb_(wb), s_(wb.screen) {}

  void run() {
    grid_.layout(wb_);
    if (!drawScreen()) return;
    for (;;) {
      placeCursor();
      char ch = 0;
      int16_t code = 0;
      const KeyOutcome outcome = s_.readKey(ch, code, help_topic::Display);
      if (outcome == KeyOutcome::Abort) return;
      if (outcome == KeyOutcome::Special) {
        moveSelection(code);
        continue;
      }
      // A hot key selects its item and runs it at once; another character runs the item that is
      // already current.
      if (const int16_t hot = items_.hotKey(ch); hot != 0) items_.select(s_, hot);
      // When runItem returns false the screen stays as it is and the next key is read. After the
      // last matrix is erased drawScreen returns false, which ends the module.
      if (runItem() && !drawScreen()) return;
    }
  }

 private:
  // The whole screen with the current selection; false after "NO MATRICES EXIST !!!".
  bool drawScreen() {
    const int fg = s_.letter();
    const int bg = s_.background();
    s_.clearScreen(fg, bg);
    s_.showText(0, 0, 0, fg, bg, "Display Module           alt-m to change menus%");
    for (const Heading& h : kHeadings) s_.showText(0, h.row, kHeadingColumn, fg, bg, h.text);
    items_.draw(s_);
    if (grid_.names == 0) {
      s_.flashMessage(24, 0, "NO MATRICES EXIST !!!%", 5);
      return false;
    }
    grid_.draw(wb_);
    grid_.showSelection(wb_, true);
    return true;
  }

  void placeCursor() { focus_.placeCursor(wb_, items_, grid_); }

  // The focus object is offered the key first, and only a key it does not take steps through the
  // items. Enter moves like Down here and does not run the item.
  void moveSelection(int16_t code) {
    if (focus_.takeKey(wb_, grid_, code)) return;
    if (code == key::Up) items_.previous(s_);
    if (code == key::Down || code == key::Enter) items_.next(s_);
  }

  // Runs the selected item on the selected matrix; true when the screen is to be drawn again.
  bool runItem() {
    const int16_t slot = grid_.selectedSlot();
    const int16_t item = items_.current();
    if (item == Erase) {
      // The name before the erased one is selected next.
      const int16_t restore = std::max<int16_t>(1, static_cast<int16_t>(grid_.position() - 1));
      // The position was read before the delete because the new layout replaces it: erasing
      // position 5 selects 4, while erasing position 1 gives 0, which is raised to 1.
      if (deleteMatrix(wb_, slot)) {
        grid_.layout(wb_);
        grid_.selectPosition(restore);
      }
      return true;
    }
    if (item == Status) {
      // The listing covers every matrix; the selected one need not be in memory for it.
      summaryListing(wb_, std::span<const int16_t>(grid_.order.data(), static_cast<size_t>(grid_.names)));
      return true;
    }
    const LoadResult loaded = bringIntoMemory(wb_, slot, false);
    if (loaded == LoadResult::NoMemory) {
      s_.flashMessage(24, 0, "Insufficient Memory Available%", 3);
      return true;
    }
    if (loaded == LoadResult::ReadFailed) return false;

    // Built only after the load has succeeded, because the reference carries a pointer to the
    // values in memory.
    const MatrixRef matrix = matrixRef(wb_.store, slot);
    switch (item) {
      case Display:
        matrixPageView(wb_, matrix);
        break;
      case Row:
      case Column:
      case Full:
        // Row, Column and Full are 4, 5 and 6 in the menu, which become the kinds 1, 2 and 3 that
        // printModule takes.
        printModule(wb_, static_cast<int16_t>(item - 3), matrix);
        break;
      case Bar:
        plotModule(wb_, matrix);
        break;
      case Magnitude:
        magnitudeMap(wb_, matrix);
        break;
      case Population:
        populationMap(wb_, matrix);
        break;
      default:
        break;
    }
    return true;
  }

  Workbench& wb_;
  Screen& s_;
  MatrixGrid grid_;
  ChoiceList items_{kItems, kItemColumn};
  MenuOrGrid focus_;
};

}  // namespace

void displayModule(Workbench& wb) { DisplayModule(wb).run(); }

}  // namespace zv
