#include "shell/run_program.h"

#include <exception>

#include "platform/console.h"
#include "shell/main_program.h"
#include "shell/quit_module.h"

namespace zv {

int runProgram(Workbench& wb, std::string& error) {
  try {
    return runMainProgram(wb);
  } catch (const std::exception& e) {
    error = e.what();
  }
  try {
    emergencyQuit(wb);
  } catch (const std::exception&) {
    // The keep path failed as well (the terminal went away meanwhile, memory is still short):
    // what it wrote stays written; the first error is the one to report.
  }
  return 1;
}

}  // namespace zv
