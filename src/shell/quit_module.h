#pragma once
// Quit Program: asks whether the problem's files are to be deleted, keeps or deletes them, and
// resets the screen for the end of the run.

namespace zv {

struct Workbench;

void quitModule(Workbench& wb);

// The end of a run that the user did not ask for (hang-up, SIGTERM): everything is kept.
void emergencyQuit(Workbench& wb);

}  // namespace zv
