// zebvora: the terminal program. The whole run lives in runProgram; this file only connects it
// to the real terminal and the current directory.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "platform/terminal_console.h"
#include "shell/run_program.h"
#include "workbench/workbench.h"

int main() {
  std::string error;
  std::unique_ptr<zv::TerminalConsole> console = zv::TerminalConsole::open(error);
  if (!console) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  int status = 1;
  try {
    zv::Workbench wb(*console, std::filesystem::current_path());
    // Installed data files: next to the program, or in the share directory of its prefix.
    std::error_code ec;
    const auto exeDir = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
    if (!ec) wb.dataDirectories = {exeDir, exeDir.parent_path() / "share" / "zebvora"};
    status = zv::runProgram(wb, error);
  } catch (const std::exception& e) {
    error = e.what();
    status = 1;
  }
  console->close();
  if (!error.empty()) std::fprintf(stderr, "zebvora: %s\n", error.c_str());
  return status;
}
