#pragma once
// Quit Program: asks whether the problem's files are to be deleted, keeps or deletes them, and
// resets the screen for the end of the run.

namespace zv {

struct Workbench;

// True when the run ends. False when the problem could not be kept (a file could not be
// written): the user has been told and is back in the program with nothing lost.
bool quitModule(Workbench& wb);

// Writes every matrix whose file is missing or out of date and the restart file, through the
// keep's journal; true when all of it was written.
bool keepProblem(Workbench& wb);

// The keep path of Quit without its questions: the problem kept, the run's files closed and its
// scratch matrix files deleted. True when every file of the problem was written.
bool keepAndEndRun(Workbench& wb);

// The end of a run the user did not ask for (hang-up, SIGTERM): the problem is kept.
void emergencyQuit(Workbench& wb);

}  // namespace zv
