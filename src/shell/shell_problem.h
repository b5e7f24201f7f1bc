#pragma once
// A problem opened by a mode without a terminal (--run, --import, --export, --list, --picture):
// the PID taken as the PID prompt takes it, then the start-up's steps without a screen, under the
// problem's lock. What the start-up would show goes to the error stream, one line each.

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace zv {

struct Workbench;

// One line on the error stream, handed over at once so that it keeps its place among the
// output's lines.
void tell(std::ostream& err, const std::string& line);

// The start-up's defaults and the problem id `pid` (case does not matter). nullopt when the PID
// can name a problem; else the usage status, and why on `err`.
std::optional<int> startShellProblem(Workbench& wb, std::string_view pid, std::ostream& err);

// Takes the problem's lock, reads the working directory, opens the pool (with the size of
// --pool, else the remembered one) and builds the directory, telling the start-up's notes.
// nullopt when the problem is open; else the exit status, and why on `err` (the lock is not held
// then): another program has it open or the pool size cannot be had (usage status), the lock
// cannot be taken or the directory not read (failure status).
std::optional<int> openShellProblem(Workbench& wb, std::ostream& err);

// Whether the problem has a file in the working directory: a matrix file or one of its own.
bool problemExists(const Workbench& wb);

// The end of a mode that changed nothing: the problem is let go without a keep.
void closeShellProblem(Workbench& wb);

}  // namespace zv
