/*
 * Runs a problem's command file from start to finish without a terminal and reduces the run to one
 * outcome. runBatchAnalysis sets the run choices, prepares the work files and gives a BatchSteps
 * to the executive loop, which calls it for methods and keyword modules. Failures gather in
 * BatchSteps and in BatchIo, and both are read once the loop has ended and the log is closed.
 */
#include "executive/batch_analysis.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "executive/error_log.h"
#include "executive/instruction_set.h"
#include "executive/row_listing.h"
#include "executive/screen_modules.h"
#include "executive/selection.h"
#include "format/formatter.h"
#include "modules/print_module.h"
#include "store/matrix_ref.h"
#include "workbench/workbench.h"

namespace zv {

namespace {

// The keyword whose module the loop code asks for, as the keyword table names it.
std::string_view keywordOf(int code) {
  for (const KeywordEntry& e : kKeywords)
    if (e.loopCode == code) return e.name;
  return {};
}

}  // namespace

bool BatchSteps::runMethod() {
  const bool ok = real_.runMethod();
  if (!ok) failed_ = true;
  return ok;
}

bool BatchSteps::callModule(Analysis& an, int code) {
  Workbench& wb = an.wb;
  if (code != loop_code::Display && code != loop_code::Write) {
    io_.message("Line " + std::to_string(an.current.firstLine) + ": " + std::string(keywordOf(code)) +
                " needs the full-screen program; the run stops here");
    failed_ = true;
    return false;
  }
  // Slot 0 leaves nothing to show; the call still succeeds and marks no failure.
  const int16_t slot = keywordOperandSlot(an);
  if (slot == 0) return true;
  MatrixSlot& m = wb.store.directory.slot(slot);
  double* values = keywordOperandValues(an, m.record);
  if (values == nullptr) {
    io_.message("NO MATRIX DATA AVAILABLE");
    return true;
  }
  if (code == loop_code::Display) {
    // The row listing leaves out rows of zeros, so a matrix of zeros would show nothing at all.
    const auto elements = static_cast<ptrdiff_t>(m.record.rows) * m.record.cols;
    // A matrix without elements counts as null too: 0 rows by 5 columns gives an empty range, for
    // which all_of is true. The max keeps a negative product from putting the range's end before
    // its start.
    if (std::all_of(values, values + std::max<ptrdiff_t>(elements, 0), [](double v) { return v == 0.0; })) {
      static const Format kNullMatrix("(A8,' --- NULL MATRIX%')");
      io_.outputLine(formatLine(kNullMatrix, {nameView(m.name)}));
    } else {
      showRowListing(io_, wb.executive.windowLines, nameView(m.name), values, m.record.rows, m.record.cols);
    }
  } else if (!printMatrix(wb, PrintKind::Row,
                          MatrixRef{slot, m.name, values, m.record.rows, m.record.cols, &m.record})) {
    failed_ = true;  // the listing's own message has said why
  }
  // True even after a failed WRITE: only failed_ records it, and the outcome becomes Failed at the
  // end.
  return true;
}

BatchOutcome runBatchAnalysis(Workbench& wb, std::ostream& out, std::ostream& err) {
  ExecutiveLog log;
  BatchIo io(wb, log, out, err);
  if (!commandFileExists(wb)) {
    io.message(problemFileName(wb.problem, ProblemFile::Command).value_or("") + ": no such command file");
    return BatchOutcome::NoCommands;
  }
  ExecutiveState& ex = wb.executive;
  ex.runMode = run_mode::Run;
  ex.restartChoice = restart_choice::Scratch;
  ex.echoChoice = echo_choice::No;
  adjustChoices(ex);
  Analysis an(wb, io);
  const PreparationResult prepared = prepareAnalysisFiles(an, log, true);
  if (prepared.outcome != Preparation::Ready) {
    io.message(prepared.message);
    return BatchOutcome::Failed;
  }
  BatchSteps steps(an, io);
  runExecutiveLoop(an, steps);
  out.flush();
  log.close();
  // Closing can itself fail, so this follows close; it also comes before the return because it
  // sets the flag that fileFailed reads.
  io.tellLogFailure();
  return io.errorsReported() > 0 || steps.failed() || io.fileFailed() ? BatchOutcome::Failed : BatchOutcome::Ran;
}

}  // namespace zv
