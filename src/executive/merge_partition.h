#pragma once
// Merge and partition statements: destination[rows, columns] = source[rows, columns], translated
// into vector data in the spool file and executed by copying element by element.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "executive/analysis.h"

namespace zv {

// Translates the statement (the whole normalised text; the statement proper begins at index
// properStart, its "=" is at index equalsPos, both 0-based) into Analysis::current, whose header
// is set. False: reported with the statement's first line, no instruction.
bool translateMergePartition(Analysis& an, std::string_view statement, size_t properStart, size_t equalsPos);

// Operator 10: the source is resolved and pinned in operand slot 1; destinationCode is 3000 + the
// destination's slot and firstRecord the spool record of the vector data. False: the failure has
// been reported with reportExecutionError.
bool executeMergePartition(Analysis& an, int16_t destinationCode, int16_t firstRecord);

}  // namespace zv
