#pragma once
// The file manager: a one-screen form that moves one matrix at a time between the store and an
// exchange file in one of the formats of exchange_formats.h.

#include <cstdint>

#include "store/directory_record.h"

namespace zv {

struct Workbench;

class Screen;

// The question of a card-deck reading whose matrix found has another name than the one sought,
// asked at row 24 in reverse colours: true when the answer starts with Y.
bool confirmOtherName(Screen& s, const MatrixName& sought, const MatrixName& found);

// Runs the form until the user presses alt-x; an exchange file still open is closed then. mode 0:
// started from the main menu. A nonzero mode comes from the command language with the matrix
// `name`, which fills the internal and external name; mode 1 then selects input.
void fileManager(Workbench& wb, int16_t mode, const MatrixName& name);

}  // namespace zv
