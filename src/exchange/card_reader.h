#pragma once
// Reads one matrix of a FEMDECK/QEL card deck (layout in card_deck.h).

#include "exchange/exchange_source.h"
#include "exchange/matrix_sink.h"
#include "exchange/reader_error.h"

namespace zv {

// Takes the matrix of the deck that the request names into the sink, as matrix
// request.internalName. Position 0 takes the matrix whose header names request.externalName, in
// either case; n > 0 the n-th matrix of the deck. A position behind request.currentNumber starts
// again from the first card, and a matrix passed over or read moves it on by one.
//
// When the matrix found has another name than the external name (in either case),
// request.takeOtherName is asked whether to take it; a No gives Declined. On a failure the deck is
// left before the header of the matrix at hand, so a later read finds it again, and the matrix
// started in the sink is not finished. A value that is no finite number (NaN, Inf) is a damaged
// card.
ReaderError readCardDeck(LineSource& deck, ReadRequest& request, MatrixSink& into);

}  // namespace zv
