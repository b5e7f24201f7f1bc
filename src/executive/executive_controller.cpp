#include "executive/executive_controller.h"

#include "executive/label_pass.h"
#include "executive/source_lines.h"
#include "executive/translator.h"
#include "workbench/workbench.h"

namespace zv {

namespace {

// The user slots from `first` on were made by a translation that failed.
void noteFailedTranslation(Analysis& an, int16_t first) {
  for (int s = first; s <= an.wb.store.state.matrixCount && s <= kUserSlots; ++s) an.slotsOfFailedTranslation.set(s);
}

}  // namespace

int16_t ExecutiveController::run(int16_t status) {
  Workbench& wb = an_.wb;
  ExecutiveState& ex = wb.executive;
  const auto firstNewSlot = static_cast<int16_t>(wb.store.state.matrixCount + 1);
  if (status == 0) {
    an_.io.drawScreen();
    an_.labels = LabelTable{};
    ex.sourceLine = 1;
    ex.nextSpoolRecord = static_cast<int16_t>(ex.spoolLineCount + 1);
    an_.instructionCounter = 0;
  }
  if (ex.runMode == run_mode::Demand) {
    for (;;) {
      // A DEMAND instruction is never stored, so the constants of earlier statements are dead.
      wb.store.state.constantCount = 0;
      ex.methodFailed = 0;
      if (readStatement(an_, statement_) != SourceResult::Statement) return -1;
      const auto statementSlot = static_cast<int16_t>(wb.store.state.matrixCount + 1);
      if (translateStatement()) return 1;
      noteFailedTranslation(an_, statementSlot);
      // alt-x during the message of a statement that did not translate ends the Analysis.
      if (an_.io.stopRequested()) return -1;
    }
  }
  bool failed = false;
  for (;;) {
    ex.methodFailed = 0;
    if (readStatement(an_, statement_) != SourceResult::Statement) break;
    if (!translateStatement()) {
      // alt-x during an error's message: the rest of the file is not translated.
      if (an_.io.stopRequested()) {
        noteFailedTranslation(an_, firstNewSlot);
        return -1;
      }
      failed = true;
      continue;
    }
    ++an_.instructionCounter;
    if (!an_.paging.storeInstruction(an_.instructionCounter, an_.current, an_.io, an_.current.firstLine)) {
      // The instruction file is full (or unwritable): one message, and the Analysis ends.
      an_.paging.fetchInstruction(0, an_.current, an_.io);
      noteFailedTranslation(an_, firstNewSlot);
      return -1;
    }
  }
  if (runLabelPass(an_, failed) && !an_.io.stopRequested()) return 1;
  noteFailedTranslation(an_, firstNewSlot);
  return -1;
}

bool ExecutiveController::translateStatement() { return zv::translateStatement(an_, statement_); }

}  // namespace zv
