#pragma once
// The whole life of one run: start-up, the main menu over and over, and the quit step.

#include <cstdint>

namespace zv {

struct Workbench;

// Runs the program on the workbench; returns the process exit status.
int runMainProgram(Workbench& wb);

// The main menu: returns the chosen entry (1..6); `menuChoice` is the entry highlighted first.
int16_t mainMenu(Workbench& wb, int16_t menuChoice);
// Does what main-menu entry `choice` stands for; true when the run is to end (quit confirmed).
bool runMainMenuEntry(Workbench& wb, int16_t choice);

}  // namespace zv
