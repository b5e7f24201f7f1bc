#pragma once
// The label pass of a RUN or STEP translation: every label used must be defined, and every
// forward reference in the stored instructions is replaced by its label's instruction number.

#include "executive/analysis.h"

namespace zv {

// Runs after the last statement was translated; `failed` tells whether any statement failed
// (the pass then only flushes the paging file). Reports messages 20 (a label used but not
// defined, line 0) and 21 (an instruction that jumps to itself). False when the translation
// fails.
bool runLabelPass(Analysis& an, bool failed);

}  // namespace zv
