#pragma once
// The modes that move matrices between a problem and files from a shell, without a terminal:
// --import, --export, --list and --picture. Each opens the problem of the working directory as
// --run does (under its lock, with the pool --pool asks for, else the one the problem remembers)
// and returns an exit status of batch_status: Ran when it was done; Failed when the transfer
// failed (the reader's error on `err` as the screen shows it), a file could not be written or
// a matrix does not fit the pool; Usage for a usage error, a missing problem or matrix, a matrix
// without values, a problem open in another program, or a file of a problem not replaced.

#include <istream>
#include <ostream>

#include "shell/program_options.h"

namespace zv {

struct Workbench;

// --import PID NAME FILE: reads FILE ("-": `in`) into matrix NAME of problem PID, which is
// created, or replaced only once the file was read whole; then the problem is kept as Quit keeps
// it (a problem that did not exist is made). A card deck gives its first matrix, whatever name
// the deck gives it.
int runImport(Workbench& wb, const ProgramOptions& options, std::istream& in, std::ostream& err);

// --export PID NAME FILE: writes matrix NAME of problem PID to FILE ("-": `out`), which is
// replaced whole or not at all. Nothing of the problem changes and nothing is kept.
int runExport(Workbench& wb, const ProgramOptions& options, std::ostream& out, std::ostream& err);

// --list PID: one line per matrix on `out`, in name order: name, rows, columns, form, date and
// time in the Display module's fields.
int runList(Workbench& wb, const ProgramOptions& options, std::ostream& out, std::ostream& err);

// --picture PID NAME FILE.png: the map options.map of matrix NAME as a PNG picture, replaced
// whole or not at all. Nothing of the problem changes.
int runPicture(Workbench& wb, const ProgramOptions& options, std::ostream& err);

// The mode of the command line that runs without a terminal: --run or one of the above.
int runShellMode(Workbench& wb, const ProgramOptions& options, std::istream& in, std::ostream& out,
                 std::ostream& err);

}  // namespace zv
