// zebvora: the program. The full-screen run lives in runProgram, the modes without a terminal in
// runBatch and the exchange modes; this file only reads the command line and connects them to the
// terminal (or to standard input, output and error) and the current directory.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless_console.h"
#include "platform/machine_memory.h"
#include "platform/stop_signals.h"
#include "platform/terminal_console.h"
#include "shell/batch_run.h"
#include "shell/exchange_modes.h"
#include "shell/program_options.h"
#include "shell/run_program.h"
#include "store/pool_size.h"
#include "workbench/workbench.h"

namespace {

// Installed data files: next to the program, or in the share directory of its prefix.
std::vector<std::filesystem::path> dataDirectories() {
  std::error_code ec;
  const auto exeDir = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
  if (ec) return {};
  return {exeDir, exeDir.parent_path() / "share" / "zebvora"};
}

int runFullScreen(const zv::ProgramOptions& options) {
  std::string error;
  std::unique_ptr<zv::TerminalConsole> console = zv::TerminalConsole::open(error);
  if (!console) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  int status = 1;
  try {
    zv::Workbench wb(*console, std::filesystem::current_path());
    wb.dataDirectories = dataDirectories();
    wb.poolSizeAsked = options.poolSize;
    status = zv::runProgram(wb, error);
  } catch (const std::exception& e) {
    error = e.what();
    status = 1;
  }
  console->close();
  if (!error.empty()) std::fprintf(stderr, "zebvora: %s\n", error.c_str());
  return status;
}

int runWithoutTerminal(const zv::ProgramOptions& options) {
  zv::StopSignals stops;
  // Own streams over the two descriptors: at the end they tell whether everything arrived.
  zv::DescriptorStream out(STDOUT_FILENO);
  zv::DescriptorStream err(STDERR_FILENO);
  zv::HeadlessConsole console(err, &out, &stops);
  int status = 1;
  try {
    zv::Workbench wb(console, std::filesystem::current_path());
    wb.dataDirectories = dataDirectories();
    wb.poolSizeAsked = options.poolSize;
    status = zv::runShellMode(wb, options, std::cin, out, err);
  } catch (const std::exception& e) {
    out.flush();
    err << "zebvora: " << e.what() << '\n';
    status = 1;
  }
  return zv::endShellRun(status, out, err);
}

// Text asked for on the command line (--help, --version): written, or exit status 1.
int writeText(std::string_view text) {
  std::cout << text << std::flush;
  if (std::cout) return 0;
  std::cerr << "zebvora: standard output: " << std::strerror(errno) << '\n';
  return 1;
}

// A pool the machine cannot give is refused before anything is opened.
bool poolFits(const zv::ProgramOptions& options) {
  if (!options.poolSize) return true;
  const std::optional<std::string> why = zv::poolMemoryShortfall(*options.poolSize, zv::machineMemoryBytes());
  if (why) std::cerr << "zebvora: " << *why << '\n';
  return !why;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const zv::ProgramOptions options = zv::parseProgramOptions(args);
  switch (options.mode) {
    case zv::ProgramMode::FullScreen:
      return poolFits(options) ? runFullScreen(options) : 2;
    case zv::ProgramMode::Batch:
    case zv::ProgramMode::Import:
    case zv::ProgramMode::Export:
    case zv::ProgramMode::List:
    case zv::ProgramMode::Picture:
      return poolFits(options) ? runWithoutTerminal(options) : 2;
    case zv::ProgramMode::Help:
      return writeText(zv::usageText());
    case zv::ProgramMode::Version:
      return writeText(zv::versionText());
    case zv::ProgramMode::UsageError:
      break;
  }
  std::cerr << "zebvora: " << options.error << '\n';
  if (options.usageFollows) std::cerr << '\n' << zv::usageText();
  return 2;
}
