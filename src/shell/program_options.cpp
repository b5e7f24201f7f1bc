#include "shell/program_options.h"

namespace zv {

ProgramOptions parseProgramOptions(std::span<const std::string_view> args) {
  ProgramOptions o;
  if (args.empty()) return o;
  const std::string_view first = args[0];
  if (args.size() == 1 && (first == "--help" || first == "-h")) {
    o.mode = ProgramMode::Help;
  } else if (args.size() == 1 && first == "--version") {
    o.mode = ProgramMode::Version;
  } else if (first == "--run" && args.size() == 2) {
    o.mode = ProgramMode::Batch;
    o.problemId = std::string(args[1]);
  } else if (first.starts_with("--run=") && args.size() == 1) {
    o.mode = ProgramMode::Batch;
    o.problemId = std::string(first.substr(6));
  } else {
    o.mode = ProgramMode::UsageError;
    if (first == "--run" && args.size() == 1) o.error = "--run needs a problem identification";
    else if (first == "--run" || first == "--help" || first == "-h" || first == "--version" ||
             first.starts_with("--run="))
      o.error = "too many arguments";
    else o.error = "unknown option " + std::string(first);
  }
  return o;
}

std::string_view usageText() {
  return R"(Usage: zebvora                 the full-screen matrix workbench
       zebvora --run PID       run the command file PID.CMD without a terminal
       zebvora --help | --version

Full-screen: type a problem identification (PID, 1 to 3 characters) and work with
the problem's matrices from the main menu; a terminal of at least 80 x 25 is needed.

--run PID: the command file of the problem is translated and run as the Analysis
RUN mode runs it. Output lines go to standard output, errors (the error line and
the message) and other messages to standard error; at the end the problem is kept
as Quit keeps it. Exit status: 0 all ran; 1 a statement failed to translate or
run, a method failed, the run stopped at EDIT, GET or PUT, a file or the output
could not be written, or the problem could not be locked; 2 a usage error, an
unusable PID, no command file, or the problem open in another program; 128 + the
signal after a hang-up, SIGTERM or SIGINT, and 128 + 13 when the reader of the
output went away (the problem is kept).

Files of a problem, in the working directory:
  NAME.PID   one file per matrix          PID.RST   the restart file
  PID.CMD    the command file             PID.BAK   the command file's backup
  PID.OUT    the print listing            PID.LCK   the lock while a program has it open
  PID.SPL, PID.INS   work files of an Analysis (removed at its end)
  VORA.LOG   the Analysis log
)";
}

std::string_view versionText() { return "zebvora (ZEB/vora) Version 1.0\n"; }

}  // namespace zv
