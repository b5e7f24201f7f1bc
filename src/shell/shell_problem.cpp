/*
 * Opens a problem without a screen in two steps whose order matters: startShellProblem sets the
 * defaults and the PID, then openShellProblem locks, lists, makes the pool and loads under that
 * PID. Either one returns an exit status to stop with, or nullopt to go on. Once taken, the lock
 * outlives a successful open, and closeShellProblem releases it.
 */
#include "shell/shell_problem.h"

#include <vector>

#include "screen/text_tools.h"
#include "shell/batch_run.h"
#include "shell/start_up.h"
#include "workbench/workbench.h"

namespace zv {

namespace {

constexpr size_t kProblemIdLength = 3;

}  // namespace

void tell(std::ostream& err, const std::string& line) { err << line << '\n' << std::flush; }

std::optional<int> startShellProblem(Workbench& wb, std::string_view pid, std::ostream& err) {
  const std::string id = toUpper(pid);  // as the PID prompt takes it
  if (id.empty() || id.size() > kProblemIdLength) {
    tell(err, "zebvora: a problem identification has 1 to 3 characters");
    return batch_status::Usage;
  }
  if (const std::optional<std::string> refusal = problemIdRefusal(id)) {
    tell(err, "zebvora: " + *refusal);
    return batch_status::Usage;
  }
  // Must come before the PID is stored, because it replaces the whole problem state.
  setStartUpDefaults(wb);
  // Blanks fill the places a short PID leaves, so "ab" is stored as "AB" and a blank.
  wb.problem.problemId.fill(' ');
  std::copy(id.begin(), id.end(), wb.problem.problemId.begin());
  return std::nullopt;
}

std::optional<int> openShellProblem(Workbench& wb, std::ostream& err) {
  std::string message;
  std::vector<StartUpNote> notes;
  switch (lockProblem(wb, message)) {
    case LockOutcome::Held:
      break;
    case LockOutcome::Busy:
      tell(err, message);
      return batch_status::Usage;
    case LockOutcome::Refused:
      tell(err, message);
      return batch_status::Failed;
    case LockOutcome::Unlocked:
      // Without a lock the open still goes on, and the warning is told with the other notes.
      notes.push_back({message, true});
      break;
  }
  const std::optional<ProblemListing> listing = listProblemFiles(wb, message);
  if (!listing) {
    wb.problemLock.release();
    tell(err, message);
    return batch_status::Failed;
  }
  std::string poolRefusal;
  // Refuse turns a pool that cannot be had into an error, where the full-screen start falls back
  // to the default size.
  if (!openPool(wb, PoolFallback::Refuse, notes, poolRefusal)) {
    wb.problemLock.release();
    for (const StartUpNote& note : notes) tell(err, note.text);
    tell(err, "zebvora: " + poolRefusal);
    return batch_status::Usage;
  }
  loadProblem(wb, *listing, notes);
  for (const StartUpNote& note : notes) tell(err, note.text);
  return std::nullopt;
}

// Meaningful only after loadProblem has set the matrix count and the file flags.
bool problemExists(const Workbench& wb) {
  if (wb.store.state.matrixCount > 0) return true;
  for (const ProblemFile own : {ProblemFile::Restart, ProblemFile::Command, ProblemFile::Backup, ProblemFile::Listing})
    if (wb.problem.fileFlag(own) == 'Y') return true;
  return false;
}

void closeShellProblem(Workbench& wb) {
  wb.help.close();
  wb.problemLock.release();
}

}  // namespace zv
