#pragma once
// Merge and partition statements: destination[rows, columns] = source[rows, columns], translated
// into vector data in the spool file and executed by copying element by element.

#include <cstdint>
#include <string_view>

#include "executive/analysis.h"

namespace zv {

// Translates the statement whose proper part starts at `start` with its "=" at `equals`; appends
// the instruction words to Analysis::current. False: reported with reportTranslationError.
bool translateMergePartition(Analysis& an, std::string_view statement, int start, int equals);

// Operator 10: the source is resolved and pinned in operand slot 1; destinationCode is 3000 + the
// destination's slot and firstRecord the spool record of the vector data. False: the failure has
// been reported with reportExecutionError.
bool executeMergePartition(Analysis& an, int16_t destinationCode, int16_t firstRecord);

}  // namespace zv
