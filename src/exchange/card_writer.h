#pragma once
// Writes one matrix as a FEMDECK/QEL card deck (layout in card_deck.h).

#include "exchange/matrix_to_write.h"
#include "platform/text_file.h"

namespace zv {

// Writes the matrix after what the file holds. Failed when the file could not take the lines.
WriteResult writeCardDeck(TextFile& out, const MatrixToWrite& m);

}  // namespace zv
