#include "modules/generation_menu.h"

#include <array>
#include <string>

#include "format/formatter.h"
#include "numeric/generation.h"
#include "platform/keys.h"
#include "platform/scope_exit.h"
#include "screen/help_topic.h"
#include "store/matrix_directory.h"
#include "store/matrix_file.h"
#include "store/store_services.h"
#include "store/value_pool.h"
#include "workbench/workbench.h"

namespace zv {

namespace {

constexpr int kLabelColumn = 5;
constexpr int kFieldWidth = 12;

struct ParameterPlace {
  int row;
  int column;
};

constexpr std::array<ParameterPlace, GenerationParameters::kCount> kPlaces = {
    {{6, 14}, {7, 14}, {7, 31}, {8, 14}, {8, 31}, {8, 48}, {9, 23}, {10, 14}, {11, 16}, {11, 32}, {11, 48}}};

// One menu line per pattern, rows 6..11; the hot key moves to the line's first parameter.
struct MenuItem {
  char hotKey;
  int firstParameter;
};

constexpr std::array<MenuItem, 6> kItems = {{{'D', 1}, {'R', 2}, {'L', 4}, {'H', 7}, {'P', 8}, {'T', 9}}};
constexpr int kFirstItemRow = 6;

const Format& labelFormat(int item) {
  // The gaps in the labels are where the parameter values of the line are shown.
  static const std::array<Format, 6> kLabels = {Format("('Diagonal%')"),
                                                Format("('Random',17X,'*%')"),
                                                Format("('Linear',16X,'I +',14X,'J +%')"),
                                                Format("('Hilbert  A(I,J) =',13X,'/(I+J-1.0)%')"),
                                                Format("('Pascal%')"),
                                                Format("('Todd''s   P=',14X,'Q=',14X,'R=%')")};
  return kLabels.at(static_cast<size_t>(item - 1));
}

int itemOfParameter(int parameter) { return kPlaces.at(static_cast<size_t>(parameter - 1)).row - kFirstItemRow + 1; }

// The screen and key loop of one generation.
class GenerationMenu {
 public:
  GenerationMenu(Workbench& wb, const MatrixName& name) : wb_(wb), s_(wb.screen), name_(name) {}

  // The title and the matrix name on a fresh screen; the seed is taken from the clock.
  void start() {
    s_.clearScreen(s_.letter(), s_.background());
    stampNow(wb_, 2);
    const StoreState& st = wb_.store.state;
    // The hour is added unweighted: the seed stays below 0.5.
    wb_.generation.at(generation_parameter::Seed) =
        (3600 * st.clockSecond + 60 * st.clockMinute + st.clockHour) / 439248.0;
    s_.showText(0, 0, 0, s_.letter(), s_.background(), "Generation EDIT Menu%");
    s_.showText(0, 2, 5, s_.letter(), s_.background(), "Matrix:%");
    showName(wb_, 2, 13, s_.letter(), s_.background(), name_);
  }

  // False when the user left with alt-x.
  bool askSize(int row, std::string_view prompt, int16_t& value) {
    const FieldResult f = s_.promptField(field::Integer, row, kLabelColumn, prompt, ' ', s_.letter(), s_.background(),
                                         help_topic::Generation);
    value = f.intValue;
    return !f.aborted;
  }

  void showLine(int item) {
    s_.showText(0, kFirstItemRow + item - 1, kLabelColumn, s_.letter(), s_.background(),
                formatLine(labelFormat(item), {}));
    for (int c = 1; c <= GenerationParameters::kCount; ++c)
      if (itemOfParameter(c) == item) showParameter(c);
  }

  void showParameter(int c) {
    static const Format kValue("(1PE12.5,'%')");
    const ParameterPlace& at = kPlaces.at(static_cast<size_t>(c - 1));
    s_.showText(0, at.row, at.column, s_.background(), s_.letter(), formatLine(kValue, {wb_.generation.at(c)}));
  }

  // The parameters until a pattern is chosen: its number, or 0 after alt-x.
  int choosePattern() {
    int c = 1;
    int16_t carried = 0;  // a key that ended a typed value, carried out next
    for (;;) {
      const ParameterPlace& at = kPlaces.at(static_cast<size_t>(c - 1));
      s_.setCursor(at.row, at.column);
      char ch = 0;
      int16_t code = carried;
      KeyOutcome outcome = KeyOutcome::Special;
      if (carried == 0) outcome = s_.readKey(ch, code, help_topic::Generation);
      carried = 0;
      if (outcome == KeyOutcome::Abort) return 0;
      if (outcome == KeyOutcome::Character) {
        if (ch == ' ') return itemOfParameter(c);
        bool hot = false;
        for (const MenuItem& item : kItems)
          if (item.hotKey == ch) {
            c = item.firstParameter;
            hot = true;
          }
        if (!hot) carried = editParameter(c, ch);
        continue;
      }
      const int item = itemOfParameter(c);
      if (code == key::Enter || code == key::Down) {
        c = kItems.at(static_cast<size_t>(item % 6)).firstParameter;
      } else if (code == key::Up) {
        c = kItems.at(static_cast<size_t>(item == 1 ? 5 : item - 2)).firstParameter;
      } else if (code == key::Left) {
        if (c > 1 && itemOfParameter(c - 1) == item) --c;
      } else if (code == key::Right) {
        if (c < GenerationParameters::kCount && itemOfParameter(c + 1) == item) ++c;
      }
    }
  }

  void message(std::string_view text, int seconds) { s_.flashMessage(24, 0, text, seconds); }

 private:
  // A value typed over parameter c, starting with the key already pressed. Returns the key that
  // ended the field when it is one to carry out (not Enter, not alt-x), else 0.
  int16_t editParameter(int c, char first) {
    const ParameterPlace& at = kPlaces.at(static_cast<size_t>(c - 1));
    const int fg = s_.background();
    const int bg = s_.letter();
    s_.promptField(field::Clear, at.row, at.column, "", ' ', fg, bg, help_topic::Generation, -kFieldWidth);
    // The echo starts on the field's first cell. The parameters outlive the menu, so a hang-up
    // takes a value being typed as Enter would.
    const FieldResult f =
        s_.promptField(field::RealNoPrompt, at.row, at.column - 1, "", first, fg, bg, help_topic::Generation, 0,
                       [this, c](const FieldResult& typed) { wb_.generation.at(c) = typed.realValue; });
    if (!f.aborted) wb_.generation.at(c) = f.realValue;
    // The echo may have run over the label; the whole line is shown again.
    showLine(itemOfParameter(c));
    if (f.aborted || f.endKey == key::Enter) return 0;
    return f.endKey;
  }

  Workbench& wb_;
  Screen& s_;
  const MatrixName& name_;
};

// Gives a block claimed for an abandoned attempt back when nothing was placed after it.
void giveBack(Workbench& wb, DirectoryRecord& record) {
  StoreState& st = wb.store.state;
  if (record.poolIndex > 0 && record.poolIndex + record.size - 1 == st.highWater) st.highWater = record.poolIndex - 1;
  record.poolIndex = 0;
}

}  // namespace

GenerationOutcome generateMatrix(Workbench& wb, const MatrixName& name, int16_t& slot) {
  const bool isNew = slot == 0;
  StoreState& st = wb.store.state;
  MatrixDirectory& dir = wb.store.directory;
  GenerationMenu menu(wb, name);
  for (;;) {
    menu.start();
    int16_t rows = 0;
    int16_t cols = 0;
    if (!menu.askSize(3, "Enter number of ROWS:%", rows)) return GenerationOutcome::Aborted;
    if (!menu.askSize(4, "Enter number of COLUMNS:%", cols)) return GenerationOutcome::Aborted;
    const int32_t size = static_cast<int32_t>(rows) * cols;
    if (size == 0) return GenerationOutcome::Aborted;
    if (rows < 0 || cols < 0) {
      menu.message("The number of ROWS and COLUMNS must be positive%", 3);
      continue;
    }

    if (isNew) {
      int16_t created = 0;
      const CreateResult made = prepareNewMatrix(wb, name, rows, cols, created);
      if (made != CreateResult::Ok) {
        menu.message(
            made == CreateResult::LimitExceeded ? "Maximum Matrix Limit Exceeded%" : "Insufficient Memory Available%",
            5);
        return GenerationOutcome::Aborted;
      }
      slot = created;
    }
    // What the slot held before this attempt: a matrix generated over is given back on alt-x
    // or a hang-up, so the keep path never writes an unfilled block over its file.
    MatrixSlot before;
    if (!isNew) {
      int32_t position = 0;
      if (slot > st.userMatrixLimit) {
        menu.message("Maximum Matrix Limit Exceeded%", 5);
        return GenerationOutcome::Aborted;
      }
      if (!allocateValues(wb, size, position)) {
        menu.message("Insufficient Memory Available%", 5);
        return GenerationOutcome::Aborted;
      }
      // Taken after the allocation, which may have written the matrix out and dropped its block.
      before = dir.slot(slot);
      MatrixSlot& m = dir.slot(slot);
      m.name = name;
      m.record.rows = rows;
      m.record.cols = cols;
      m.record.poolIndex = position;
      m.record.pinned = 0;
      m.record.fileState = file_state::MemoryOnly;
      m.record.dateStamp = st.dateStamp;
      m.record.timeStamp = st.timeStamp;
      m.record.size = size;
    }
    DirectoryRecord& record = dir.record(slot);
    // Until the values are filled the attempt is forgotten on every way out of it.
    ScopeExit abandon([&] {
      giveBack(wb, record);
      if (isNew)
        abandonNewMatrix(wb, slot);
      else
        dir.slot(slot) = before;
    });

    for (int item = 1; item <= 6; ++item) menu.showLine(item);
    const int chosen = menu.choosePattern();
    if (chosen == 0) return GenerationOutcome::Aborted;
    if (!fillMatrix(static_cast<GenerationPattern>(chosen), wb.generation, wb.store.pool.ptr(record.poolIndex), rows,
                    cols)) {
      menu.message("Matrix Must be Square%", 3);
      continue;
    }
    abandon.dismiss();
    if (isNew) {
      commitNewMatrix(wb, slot);
    } else {
      const MatrixStatus status = matrixStatus(wb.store.pool.ptr(record.poolIndex), rows, cols);
      record.usedTerms = status.nonzeroCount;
      record.form = status.form;
    }
    return GenerationOutcome::Normal;
  }
}

}  // namespace zv
