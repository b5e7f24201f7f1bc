#pragma once
// Reads one matrix of a FEMDECK/QEL card deck (layout in card_deck.h) into a new store matrix.

#include <cstdint>

#include "exchange/reader_error.h"
#include "platform/text_file.h"
#include "store/directory_record.h"

namespace zv {

struct Workbench;

// Takes a matrix of the deck into the user matrix `internalName`, new or replaced (ReadMatrix).
// position 0 takes the matrix whose header names `externalName`, in either case; n > 0 the n-th
// matrix of the deck. currentNumber is the number (from 1) of the matrix at which the deck
// stands: a position behind it starts again from the first card, and a matrix read moves it on
// by one.
//
// When the matrix found has another name than `externalName` (in either case) the user is asked whether to take
// it; a No gives Declined. On a failure the deck is left before the header of the matrix at hand,
// so a later read finds it again, and the directory is as it was. A value that is no finite
// number (NaN, Inf) is a damaged card.
ReaderError readCardDeck(Workbench& wb, TextFile& deck, int16_t& currentNumber, int16_t position,
                         const MatrixName& internalName, const MatrixName& externalName);

}  // namespace zv
