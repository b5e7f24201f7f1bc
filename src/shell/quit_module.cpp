#include "shell/quit_module.h"

#include <array>

#include "platform/work_directory.h"
#include "screen/help_topic.h"
#include "screen/text_tools.h"
#include "store/capture_file.h"
#include "store/keep_journal.h"
#include "store/matrix_file.h"
#include "workbench/workbench.h"

namespace zv {

namespace {

constexpr int kLostLockSeconds = 3;

// A question answered with something that starts with Y.
bool answeredYes(Screen& s, int row, std::string_view question) {
  const FieldResult f = s.promptField(field::Text, row, 0, question, ' ', s.letter(), s.background(), help_topic::Quit);
  return !f.aborted && f.intValue > 0 && s.inputLine.at(1) == 'Y';
}

// Deletes every file of the problem: its own files by their flags and every matrix file.
void deleteProblem(Workbench& wb) {
  for (const ProblemFileEntry& own : kProblemFiles) {
    // The lock file goes with the lock, at the end of the run.
    if (own.file == ProblemFile::Lock || wb.problem.fileFlag(own.file) == 'N') continue;
    if (const auto name = problemFileName(wb.problem, own.file)) removeFile(wb.workDir, *name);
  }
  for (int s = 1; s <= wb.store.state.matrixCount; ++s) {
    const MatrixSlot& m = wb.store.directory.slot(s);
    if (m.record.fileState != file_state::MemoryOnly) removeFile(wb.workDir, matrixFileName(wb, m.name));
  }
  removeUnkeptFiles(wb);
}

}  // namespace

// Keeps the problem through the store's journal: the files on disk become what the store holds,
// whole, or stay as last kept.
bool keepProblem(Workbench& wb) {
  // A lock file removed or replaced behind the program's back no longer keeps another program
  // off the problem: the user is told, and the keep goes on.
  if (!wb.problemLock.stillNamed()) {
    const std::string pid(trimRight(wb.problem.pid()));
    wb.screen.flashMessage(24, 0,
                           problemFileName(wb.problem, ProblemFile::Lock).value_or("") + " no longer locks problem " +
                               pid + ": another program may open it%",
                           kLostLockSeconds);
  }
  return keepProblemFiles(wb);
}

namespace {

void deleteScratchFiles(Workbench& wb) {
  for (int s = kFirstScratchSlot; s <= kLastScratchSlot; ++s) {
    const MatrixSlot& m = wb.store.directory.slot(s);
    if (m.record.fileState != file_state::MemoryOnly) removeFile(wb.workDir, matrixFileName(wb, m.name));
  }
}

void endRun(Workbench& wb) {
  wb.help.close();
  closeCapture(wb);
  deleteScratchFiles(wb);
  // The problem's files are final: the lock and its file go.
  wb.problemLock.release();
  Screen& s = wb.screen;
  s.setDisplayPage(0);
  s.clearScreen(7, 0);
  s.setCursor(0, 0);
  s.setBorderColour(0);
}

}  // namespace

bool quitModule(Workbench& wb) {
  Screen& s = wb.screen;
  s.clearScreen(s.letter(), s.background());
  const bool remove =
      answeredYes(s, 1, "Do You Want to DELETE Restart Information ? %") && answeredYes(s, 3, "Are You SURE ??? %");
  if (remove) {
    deleteProblem(wb);
  } else if (!keepProblem(wb)) {
    s.flashMessage(24, 0, "Not every file of the problem could be written: the program goes on%", 5);
    return false;
  }
  endRun(wb);
  return true;
}

bool keepAndEndRun(Workbench& wb) {
  const bool kept = keepProblem(wb);
  endRun(wb);
  return kept;
}

void emergencyQuit(Workbench& wb) { keepAndEndRun(wb); }

}  // namespace zv
