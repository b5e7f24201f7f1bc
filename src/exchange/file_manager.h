#pragma once
// The file manager: a one-screen form that moves one matrix at a time between the store and an
// exchange file: FEMDECK and QEL card decks, DMI cards (output only) and worksheets.

#include <cstdint>

#include "store/directory_record.h"

namespace zv {

struct Workbench;

// Runs the form until the user presses alt-x; an exchange file still open is closed then. mode 0:
// started from the main menu. A nonzero mode comes from the command language with the matrix
// `name`, which fills the internal and external name; mode 1 then selects input.
void fileManager(Workbench& wb, int16_t mode, const MatrixName& name);

}  // namespace zv
