#pragma once
// The interactive modules a keyword instruction asks the loop for (loop codes 4..9): the matrix
// page view (DISPLAY), the element editor (EDIT), the file manager (GET, PUT), generation and then
// the element editor (EDIT of a new matrix), the print listing (WRITE).

#include <cstdint>

#include "executive/analysis.h"
#include "store/directory_record.h"

namespace zv {

// The matrix a keyword instruction hands to a module: the one in the executor's first operand
// slot. Slot 0 when the operand names no matrix slot.
int16_t keywordOperandSlot(const Analysis& an);

// The operand's values: at the executor's pool position when it has one, else at the slot's;
// null when they are not (wholly) in the pool.
double* keywordOperandValues(Analysis& an, const DirectoryRecord& record);

// Runs the module of `code` on the Executive screen's behalf and shows the Executive's text page
// again when it returns. True: the instruction goes on.
bool runScreenModule(Analysis& an, int code);

}  // namespace zv
