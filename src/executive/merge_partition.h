#pragma once
// Merge and partition statements: destination[rows, columns] = source[rows, columns], translated
// into vector data in the spool file and executed by copying element by element.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "executive/analysis.h"

namespace zv {

// The vector data in the spool file: the kind, then the present parts (left rows, left columns,
// right rows, right columns), each its terms and the end mark. A value is a constant word, or
// the marker followed by a code: the order ("*"), a scalar variable, or 0 ending the part. A
// range is its first value negated, its last and its step.
namespace mp_kind {
inline constexpr int16_t Partition = 1;  // a vector on the right only
inline constexpr int16_t Merge = 2;      // on the left only
inline constexpr int16_t Both = 3;
}  // namespace mp_kind

namespace mp_word {
inline constexpr int16_t Marker = 0;
inline constexpr int16_t EndOfPart = 0;   // after a marker
inline constexpr int16_t Order = 1;       // after a marker
inline constexpr int16_t VariableBase = 2000;  // after a marker: 2000 + ScalarTable number
}  // namespace mp_word

// Translates the statement (the whole normalised text; the statement proper begins at index
// properStart, its "=" is at index equalsPos, both 0-based) into Analysis::current, whose header
// is set. False: reported with the statement's first line, no instruction.
bool translateMergePartition(Analysis& an, std::string_view statement, size_t properStart, size_t equalsPos);

// Operator 10: the source is resolved and pinned in operand slot 1; destinationCode is 3000 + the
// destination's slot and firstRecord the spool record of the vector data. False: the failure has
// been reported with reportExecutionError.
bool executeMergePartition(Analysis& an, int16_t destinationCode, int16_t firstRecord);

}  // namespace zv
