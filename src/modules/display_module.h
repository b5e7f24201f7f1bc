#pragma once
// The Display module: the grid of matrix names beside the menu of items (display, status,
// erase, print, plot, maps); the chosen item runs on the chosen matrix.

namespace zv {

struct Workbench;

// Runs until alt-x, or until no matrix is left to show.
void displayModule(Workbench& wb);

}  // namespace zv
