#pragma once
// The run as the real program has it: no error ends it without the keep path.

#include <string>

namespace zv {

struct Workbench;

// Runs the program (runMainProgram). An error that escapes it (memory exhausted, a fault of the
// program) ends the run the way a hang-up does, keeping what can be kept; the error's text is put
// in `error` and the status is 1.
int runProgram(Workbench& wb, std::string& error);

}  // namespace zv
