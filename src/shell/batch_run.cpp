#include "shell/batch_run.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "executive/batch_analysis.h"
#include "platform/work_directory.h"
#include "screen/text_tools.h"
#include "shell/quit_module.h"
#include "shell/start_up.h"
#include "workbench/workbench.h"

namespace zv {

namespace {

constexpr size_t kProblemIdLength = 3;

}  // namespace

int endShellRun(int status, DescriptorStream& out, DescriptorStream& err) {
  const bool stopped = status >= batch_status::SignalBase;
  const int outError = out.finish();
  const int errError = err.finish();
  if (outError == EPIPE || errError == EPIPE) return stopped ? status : batch_status::SignalBase + SIGPIPE;
  if (outError != 0) {
    err << "zebvora: standard output: " << std::strerror(outError) << '\n';
    err.finish();
  }
  return outError != 0 || errError != 0 ? (stopped ? status : batch_status::Failed) : status;
}

int runBatch(Workbench& wb, std::string_view pid, std::ostream& out, std::ostream& err) {
  const auto say = [&err](const std::string& line) { err << line << '\n' << std::flush; };
  const std::string id = toUpper(pid);  // as the PID prompt takes it
  if (id.empty() || id.size() > kProblemIdLength) {
    say("zebvora: a problem identification has 1 to 3 characters");
    return batch_status::Usage;
  }
  if (const std::optional<std::string> refusal = problemIdRefusal(id)) {
    say("zebvora: " + *refusal);
    return batch_status::Usage;
  }
  try {
    setStartUpDefaults(wb);
    wb.problem.problemId.fill(' ');
    std::copy(id.begin(), id.end(), wb.problem.problemId.begin());
    // A problem without a command file is left as it is: not even its lock file is made.
    const std::optional<std::string> commandName = problemFileName(wb.problem, ProblemFile::Command);
    const FileProbe command = commandName ? probeFile(wb.workDir / *commandName) : FileProbe{};
    if (command.kind == FileKind::Missing) {
      say(commandName.value_or(id + ".CMD") + ": no such command file");
      return batch_status::Usage;
    }
    if (command.kind != FileKind::Regular) {
      say(*commandName + ": " + probeReason(command));
      return batch_status::Failed;
    }
    std::string lockMessage;
    std::vector<StartUpNote> notes;
    switch (lockProblem(wb, lockMessage)) {
      case LockOutcome::Held:
        break;
      case LockOutcome::Busy:
        say(lockMessage);
        return batch_status::Usage;
      case LockOutcome::Refused:
        say(lockMessage);
        return batch_status::Failed;
      case LockOutcome::Unlocked:
        notes.push_back({lockMessage, true});
        break;
    }
    const std::optional<ProblemListing> listing = listProblemFiles(wb, lockMessage);
    if (!listing) {
      wb.problemLock.release();
      say(lockMessage);
      return batch_status::Failed;
    }
    std::string poolRefusal;
    if (!openPool(wb, PoolFallback::Refuse, notes, poolRefusal)) {
      wb.problemLock.release();
      for (const StartUpNote& note : notes) say(note.text);
      say("zebvora: " + poolRefusal);
      return batch_status::Usage;
    }
    loadProblem(wb, *listing, notes);
    for (const StartUpNote& note : notes) say(note.text);

    const BatchOutcome outcome = runBatchAnalysis(wb, out, err);
    // Nothing ran and nothing changed: no file of the problem is written.
    if (outcome == BatchOutcome::NoCommands) return batch_status::Usage;
    // A stop asked for during the last instructions is answered as one asked for earlier.
    wb.console.pollInput();
    const bool kept = keepAndEndRun(wb);
    if (!kept) say("zebvora: not every file of problem " + id + " could be written");
    return outcome == BatchOutcome::Ran && kept ? batch_status::Ran : batch_status::Failed;
  } catch (const ConsoleClosed& closed) {
    out.flush();
    emergencyQuit(wb);
    return batch_status::SignalBase + closed.signal();
  } catch (const std::exception& e) {
    // What the run had made is kept as after a hang-up, then the error is told.
    out.flush();
    emergencyQuit(wb);
    say(std::string("zebvora: ") + e.what());
    return batch_status::Failed;
  }
}

}  // namespace zv
