/*
 * Connects keyword instructions to the interactive modules. The loop code picks the module, and
 * the first operand supplies the slot and the pool position of the matrix it works on. Modules
 * that need values run only after the range has been checked against the pool. The Executive's
 * text page is restored whatever happened in between.
 */
#include "executive/screen_modules.h"

#include "exchange/file_manager.h"
#include "executive/executive_screen.h"
#include "executive/instruction_set.h"
#include "modules/element_editor.h"
#include "modules/generation_menu.h"
#include "modules/matrix_page_view.h"
#include "modules/print_module.h"
#include "store/matrix_ref.h"
#include "workbench/workbench.h"

namespace zv {

int16_t keywordOperandSlot(const Analysis& an) {
  const int16_t slot = an.wb.executive.operands[operand_slot::Top].operandSlot;
  return slot >= 1 && slot <= kLastScratchSlot ? slot : int16_t{0};
}

double* keywordOperandValues(Analysis& an, const DirectoryRecord& record) {
  Workbench& wb = an.wb;
  const int32_t position = wb.executive.operands[operand_slot::Top].operandPoolIndex;
  const int32_t at = position > 0 ? position : record.poolIndex;
  const int32_t poolSize = wb.store.pool.size();
  // Positions count from 1, so the last element lies at at - 1 + size: position 5 with 3 elements
  // ends at 7, which must not exceed the pool size.
  if (at < 1 || record.size < 0 || at - 1 + record.size > poolSize) return nullptr;
  return wb.store.pool.ptr(at);
}

namespace {

void callModule(Analysis& an, int code) {
  Workbench& wb = an.wb;
  OperandDescriptor& top = wb.executive.operands[operand_slot::Top];
  int16_t slot = keywordOperandSlot(an);
  if (slot == 0) return;
  const MatrixName name = wb.store.directory.slot(slot).name;
  const auto withValues = [&](auto&& module) {
    // Looked up when a module is about to run, not on entry, so that the editor after a generation
    // gets the record as it then stands.
    DirectoryRecord& record = wb.store.directory.record(slot);
    double* values = keywordOperandValues(an, record);
    if (values == nullptr) {
      showNoMatrixData(wb);
      return;
    }
    module(MatrixRef{slot, name, values, record.rows, record.cols, &record});
  };
  switch (code) {
    case loop_code::Display:
      withValues([&](const MatrixRef& m) { matrixPageView(wb, m); });
      break;
    case loop_code::Edit:
      withValues([&](const MatrixRef& m) { elementEditor(wb, m); });
      break;
    case loop_code::Get:
    case loop_code::Put:
      fileManager(wb, fileManagerMode(code), name);
      break;
    case loop_code::EditNew:
      if (generateMatrix(wb, name, slot) != GenerationOutcome::Normal) break;
      if (slot < 1 || slot > kLastScratchSlot) break;
      // The operand must be set before withValues: a positive pool position in it takes precedence
      // over the record's, so one left from before the generation would be used instead of the new
      // matrix's.
      top.operandSlot = slot;
      top.operandPoolIndex = wb.store.directory.record(slot).poolIndex;
      withValues([&](const MatrixRef& m) { elementEditor(wb, m); });
      break;
    case loop_code::Write:
      withValues([&](const MatrixRef& m) { printMatrix(wb, PrintKind::Row, m); });
      break;
    default:
      break;
  }
}

}  // namespace

bool runScreenModule(Analysis& an, int code) {
  callModule(an, code);
  an.wb.screen.setDisplayPage(kExecutiveTextPage);
  return true;
}

}  // namespace zv
