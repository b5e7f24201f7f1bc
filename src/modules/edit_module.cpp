/*
 * Lets the user pick a matrix from a grid and edit its elements, or name and generate a new one,
 * or ask for the command file. The run loop acts on each character according to where the focus
 * is, the option menu or the grid. createMatrix and openSelected leave the slot they worked on in
 * rememberedSlot_, and drawScreen uses it to put the selection back on that matrix. Editing the
 * command file is left to the caller, which learns of the request from the returned outcome.
 */
#include "modules/edit_module.h"

#include <array>
#include <string_view>

#include "modules/element_editor.h"
#include "modules/generation_menu.h"
#include "modules/matrix_grid.h"
#include "platform/keys.h"
#include "screen/choice_list.h"
#include "screen/help_topic.h"
#include "screen/text_tools.h"
#include "store/matrix_directory.h"
#include "store/matrix_ref.h"
#include "store/residency.h"
#include "store/store_services.h"
#include "workbench/workbench.h"

namespace zv {

namespace {

constexpr int kOptionColumn = 72;
constexpr int kMessageRow = 24;

enum Option : int16_t { New = 1, Command };

constexpr std::array<ChoiceEntry, 2> kOptions = {{{"NEW%", 1}, {"CMD%", 2}}};

// Why a typed name cannot be a matrix name; empty when it can.
std::string_view nameProblem(std::string_view name) {
  if (!isNameText(name)) return "Invalid Matrix Name: blank, dot, slash, percent sign or control character !!%";
  if (isScratchName(name)) return "Names beginning with M$ are kept for scratch matrices !!%";
  return {};
}

class EditModule {
 public:
  explicit EditModule(Workbench& wb) : wb_(wb), s_(wb.screen) {}

  EditOutcome run() {
    drawScreen();
    for (;;) {
      placeCursor();
      char ch = 0;
      int16_t code = 0;
      const KeyOutcome outcome = s_.readKey(ch, code, help_topic::Edit);
      if (outcome == KeyOutcome::Abort) return EditOutcome::BackToMenu;
      if (outcome == KeyOutcome::Special) {
        moveSelection(code);
        continue;
      }
      // Hot keys are tried before the focus is looked at, so they choose an option even while the
      // cursor is in the grid. Other characters open the selected matrix from the grid, or carry
      // out the current option from the menu.
      if (const int16_t chosen = options_.hotKey(ch); chosen != 0) {
        options_.select(s_, chosen);
      } else if (!focus_.menuActive) {
        if (!openSelected()) return EditOutcome::BackToMenu;
        continue;
      }
      if (options_.current() == Command) return EditOutcome::EditCommandFile;
      createMatrix();
    }
  }

 private:
  void drawScreen() {
    const int fg = s_.letter();
    const int bg = s_.background();
    s_.clearScreen(fg, bg);
    s_.showText(0, 0, 0, fg, bg, "Edit Module           alt-m to change menus%");
    s_.showText(0, 0, 71, fg, bg, "Options%");
    options_.draw(s_);
    grid_.layout(wb_);
    // Without names the module stays open, unlike the Display module: the focus goes to the menu,
    // so that NEW can make the first matrix.
    if (grid_.names == 0) {
      focus_.menuActive = true;
      return;
    }
    if (rememberedSlot_ != 0) grid_.selectSlot(rememberedSlot_);
    // The slot is used for one drawing only; a later redraw without a new slot keeps whatever the
    // grid selects.
    rememberedSlot_ = 0;
    grid_.draw(wb_);
    grid_.showSelection(wb_, true);
    focus_.menuActive = false;
  }

  void placeCursor() { focus_.placeCursor(wb_, options_, grid_); }

  void moveSelection(int16_t code) {
    if (focus_.takeKey(wb_, grid_, code)) return;
    // Up also steps forward, since with two options a step either way is meant for the other one.
    if (code == key::Up || code == key::Down || code == key::Enter) options_.next(s_);
  }

  // NEW: a name, then the generation menu. The screen is drawn again in every case.
  void createMatrix() {
    const int fg = s_.letter();
    const int bg = s_.background();
    for (;;) {
      s_.beep();
      const FieldResult f =
          s_.promptField(field::Text, kMessageRow, 0, "Enter the Matrix Name :%", ' ', fg, bg, help_topic::Edit);
      if (f.aborted) break;
      s_.promptField(field::Clear, kMessageRow, 0, "", ' ', fg, bg, help_topic::Edit);
      // For a text field intValue is the number of characters typed. The result is a view into the
      // screen's input line, so the name is made from it before generateMatrix prompts again.
      std::string_view typed = s_.inputLine.first(f.intValue);
      while (!typed.empty() && typed.front() == ' ') typed.remove_prefix(1);
      typed = trimRight(typed);
      // An empty entry asks again; only an aborted prompt leaves the loop without a name.
      if (typed.empty()) continue;
      // The name field holds 8 characters; the rest of a longer name is dropped.
      const std::string_view text = typed.substr(0, 8);
      // Only the part that is kept is checked: ABCDEFGH.X is cut to ABCDEFGH, so its dot does no
      // harm.
      if (const std::string_view problem = nameProblem(text); !problem.empty()) {
        s_.flashMessage(kMessageRow, 0, problem, 2);
        continue;
      }
      const MatrixName name = makeName(text);
      int16_t existing = 0;
      if (findMatrix(wb_, name, existing)) {
        s_.flashMessage(kMessageRow, 0, "Matrix Name already exists !!%", 2);
        continue;
      }
      int16_t slot = 0;
      // The slot goes in as 0, which makes generateMatrix create a new matrix. It may come back
      // nonzero from an abandoned attempt as well, so it is remembered only after a Normal
      // outcome.
      if (generateMatrix(wb_, name, slot) == GenerationOutcome::Normal) rememberedSlot_ = slot;
      break;
    }
    drawScreen();
  }

  // Opens the element editor on the selected matrix; false when there is no memory for it.
  bool openSelected() {
    const int16_t slot = grid_.selectedSlot();
    const LoadResult loaded = bringIntoMemory(wb_, slot, false);
    if (loaded == LoadResult::NoMemory) {
      s_.flashMessage(kMessageRow, 0, "Insufficient Memory Available%", 3);
      return false;
    }
    // A failed read keeps the module running without a redraw, whereas lack of memory above ends
    // it.
    if (loaded == LoadResult::ReadFailed) return true;
    elementEditor(wb_, matrixRef(wb_.store, slot));
    // Set before drawScreen, which lays the grid out afresh and reads the slot to select the
    // edited matrix again.
    rememberedSlot_ = slot;
    drawScreen();
    return true;
  }

  Workbench& wb_;
  Screen& s_;
  MatrixGrid grid_;
  ChoiceList options_{kOptions, kOptionColumn};
  MenuOrGrid focus_;
  int16_t rememberedSlot_ = 0;  // the matrix to select when the screen is drawn again
};

}  // namespace

EditOutcome editModule(Workbench& wb) { return EditModule(wb).run(); }

}  // namespace zv
