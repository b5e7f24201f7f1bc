#include "modules/element_editor.h"

#include <array>
#include <span>
#include <string>
#include <utility>

#include "format/formatter.h"
#include "modules/matrix_page_view.h"
#include "platform/keys.h"
#include "platform/scope_exit.h"
#include "screen/help_topic.h"
#include "store/column_major.h"
#include "store/matrix_directory.h"
#include "store/store_services.h"
#include "workbench/workbench.h"

namespace zv {

namespace {

constexpr int kFactorRow = 23;
constexpr int kBlockColumn = 30;
constexpr int kMessageRow = 24;

struct Mark {
  int32_t row = 0;  // 0: not set
  int32_t column = 0;
};

// A formatted message with its blanks squeezed out, ready for showText.
std::string squeezed(std::string text) {
  squeezeText(std::span<char>(text.data(), text.size()));
  return text;
}

class ElementEditor {
 public:
  ElementEditor(Workbench& wb, const MatrixRef& matrix)
      : wb_(wb),
        s_(wb.screen),
        name_(matrix.name),
        values_(matrix.values),
        rows_(matrix.rows),
        cols_(matrix.cols),
        record_(*matrix.record),
        view_(wb, matrix) {}

  void run() {
    // Typed values go straight into the pool; the record learns of them when the editor ends,
    // by alt-x or by a hang-up unwinding through the key loop, so the keep path writes them.
    const ScopeExit recordOnExit([this] {
      if (changed_) recordChange();
    });
    view_.open();
    showFactor();
    int16_t carried = 0;  // a key that ended a typed value, carried out next
    for (;;) {
      view_.placeCursor();
      char ch = 0;
      int16_t code = carried;
      KeyOutcome outcome = KeyOutcome::Special;
      if (carried == 0) outcome = s_.readKey(ch, code, help_topic::ElementEditor);
      carried = 0;
      if (outcome == KeyOutcome::Abort) break;
      if (outcome == KeyOutcome::Character) {
        carried = enterValue(ch);
      } else if (!view_.move(code, help_topic::ElementEditor)) {
        editKey(code);
      }
    }
  }

 private:
  double& at(int32_t i, int32_t j) { return ColumnMajor(values_, rows_, cols_)(i, j); }

  void showFactor() {
    static const Format kFactor("('FACTOR =',1PE12.4,'%')");
    s_.showText(0, kFactorRow, 0, s_.background(), s_.letter(), formatLine(kFactor, {factor_}));
  }

  void showBlock() {
    static const Format kBlock("('BLOCK:(',I5,',',I5,')(',I5,',',I5,')%')");
    s_.showText(0, kFactorRow, kBlockColumn, s_.background(), s_.letter(),
                squeezed(formatLine(kBlock, {first_.row, first_.column, second_.row, second_.column})));
  }

  // A value typed into the element under the cursor, starting with the key already pressed.
  // Returns the key that ended the entry when it is to be carried out (not Enter), else 0.
  int16_t enterValue(char first) {
    static const Format kPrompt("(A8,'[',I5,',',I5,']=%')");
    const std::string prompt =
        squeezed(formatLine(kPrompt, {nameView(name_), view_.elementRow(), view_.elementColumn()}));
    // A hang-up while the value is typed stores it as Enter would, before the record is told.
    const FieldResult f =
        s_.promptField(field::Real, kMessageRow, 0, prompt, first, s_.letter(), s_.background(),
                       help_topic::ElementEditor, 0, [this](const FieldResult& typed) { storeValue(typed.realValue); });
    if (f.aborted) return 0;
    s_.promptField(field::Clear, kMessageRow, 0, "", ' ', s_.letter(), s_.background(), help_topic::ElementEditor);
    storeValue(f.realValue);
    view_.showElement();
    return f.endKey == key::Enter ? int16_t{0} : f.endKey;
  }

  // The value typed into the element under the cursor; it is also the last value.
  void storeValue(double value) {
    at(view_.elementRow(), view_.elementColumn()) = value;
    lastValue_ = value;
    changed_ = true;
  }

  // One editing key: the key, what it does, and the member that does it.
  struct EditKey {
    int16_t code;
    const char* what;
    void (ElementEditor::*run)();
  };
  static const std::array<EditKey, 7> kEditKeys;

  // Carries out an editing key of kEditKeys; any other key does nothing.
  void editKey(int16_t code) {
    for (const EditKey& k : kEditKeys) {
      if (k.code == code) {
        (this->*k.run)();
        return;
      }
    }
  }

  void addFactor() {
    apply([this](double v) { return factor_ + v; });
  }
  void subtractFactor() {
    apply([this](double v) { return v - factor_; });
  }
  void multiplyByFactor() {
    apply([this](double v) { return factor_ * v; });
  }
  void divideByFactor() {
    if (factor_ != 0.0) apply([this](double v) { return v / factor_; });
  }
  void copy() {
    if (blockDefined_) {
      copyBlock();
    } else {
      at(view_.elementRow(), view_.elementColumn()) = lastValue_;
      changed_ = true;
      view_.showElement();
    }
  }

  // The operation on every element of the block when there is one, else on the cursor's element.
  template <typename Operation>
  void apply(Operation op) {
    changed_ = true;
    if (!blockDefined_) {
      double& v = at(view_.elementRow(), view_.elementColumn());
      v = op(v);
      view_.showElement();
      return;
    }
    for (int32_t i = first_.row; i <= second_.row; ++i)
      for (int32_t j = first_.column; j <= second_.column; ++j) at(i, j) = op(at(i, j));
    view_.redrawInPlace();
  }

  // The block copied so that its top-left corner lands on the cursor's element, one element at a
  // time in row order: a target that overlaps the block reads elements already overwritten.
  void copyBlock() {
    const int32_t r = view_.elementRow();
    const int32_t c = view_.elementColumn();
    const int32_t h = second_.row - first_.row + 1;
    const int32_t w = second_.column - first_.column + 1;
    if (r + h - 1 > rows_ || c + w - 1 > cols_) {
      s_.flashMessage(kMessageRow, 0, "Out of Range%", 3);
      return;
    }
    for (int32_t k = 1; k <= h; ++k)
      for (int32_t l = 1; l <= w; ++l) at(r + k - 1, c + l - 1) = at(first_.row + k - 1, first_.column + l - 1);
    changed_ = true;
    view_.redrawInPlace();
  }

  void enterFactor() {
    const FieldResult f = s_.promptField(field::Real, kMessageRow, 0, "Enter FACTOR =%", ' ', s_.letter(),
                                         s_.background(), help_topic::ElementEditor);
    if (f.aborted) return;
    s_.promptField(field::Clear, kMessageRow, 0, "", ' ', s_.letter(), s_.background(), help_topic::ElementEditor);
    factor_ = f.realValue;
    showFactor();
  }

  void mark() {
    const Mark here{view_.elementRow(), view_.elementColumn()};
    if (first_.row == 0) {
      first_ = here;
      second_ = Mark{};
      s_.showText(0, kMessageRow, 0, s_.background(), s_.letter(), "Enter Second Mark%");
    } else if (second_.row == 0) {
      second_ = here;
      s_.showText(20, kMessageRow, 0, s_.letter(), s_.background(), " ");
      if (first_.row > second_.row) std::swap(first_.row, second_.row);
      if (first_.column > second_.column) std::swap(first_.column, second_.column);
      blockDefined_ = true;
      showBlock();
    } else {
      first_ = Mark{};
      second_ = Mark{};
      blockDefined_ = false;
      s_.showText(35, kFactorRow, kBlockColumn, s_.letter(), s_.background(), " ");
    }
  }

  void recordChange() { markMatrixChanged(wb_, record_, values_); }

  Workbench& wb_;
  Screen& s_;
  MatrixName name_;
  double* values_;
  int16_t rows_;
  int16_t cols_;
  DirectoryRecord& record_;
  MatrixPageView view_;

  double factor_ = 1.0;
  double lastValue_ = 0.0;
  Mark first_;
  Mark second_;
  bool blockDefined_ = false;
  bool changed_ = false;
};

// The editing keys, written once (the movement keys are the page view's).
const std::array<ElementEditor::EditKey, 7> ElementEditor::kEditKeys = {{
    {key::AltA, "adds the factor to the block, or to the element", &ElementEditor::addFactor},
    {key::AltS, "subtracts the factor from the block, or from the element", &ElementEditor::subtractFactor},
    {key::AltM, "multiplies the block, or the element, by the factor", &ElementEditor::multiplyByFactor},
    {key::AltD, "divides the block, or the element, by the factor unless it is zero", &ElementEditor::divideByFactor},
    {key::AltC, "copies the block to the cursor, or the last value typed to the element", &ElementEditor::copy},
    {key::AltF, "asks for a new factor", &ElementEditor::enterFactor},
    {key::AltK, "sets the first mark, the second mark, or clears both", &ElementEditor::mark},
}};

}  // namespace

void elementEditor(Workbench& wb, const MatrixRef& matrix) {
  if (matrix.record->size <= 0 || matrix.rows <= 0 || matrix.cols <= 0) {
    showNoMatrixData(wb);
    return;
  }
  ElementEditor(wb, matrix).run();
}

}  // namespace zv
