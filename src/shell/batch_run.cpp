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
#include "shell/shell_problem.h"
#include "workbench/workbench.h"

namespace zv {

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
  const auto say = [&err](const std::string& line) { tell(err, line); };
  if (const std::optional<int> refused = startShellProblem(wb, pid, err)) return *refused;
  const std::string id(trimRight(wb.problem.pid()));
  try {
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
    if (const std::optional<int> refused = openShellProblem(wb, err)) return *refused;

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
