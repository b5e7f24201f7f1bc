#pragma once
// Writes one matrix as a FEMDECK/QEL card deck (layout in card_deck.h).

#include <cstdint>

#include "platform/text_file.h"
#include "store/directory_record.h"

namespace zv {

// Writes the matrix after what the file holds; values is column by column with leading dimension
// rows. False when the file could not take the lines.
bool writeCardDeck(TextFile& out, const MatrixName& name, const double* values, int16_t rows, int16_t cols);

}  // namespace zv
