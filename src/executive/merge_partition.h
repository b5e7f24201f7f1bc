#pragma once
// Translation of a merge/partition statement: name = expression with vectors in "[ ]".

#include <cstddef>
#include <string_view>

#include "executive/analysis.h"

namespace zv {

// Translates the statement (the whole normalised text; the statement proper begins at index
// properStart, its "=" is at index equalsPos, both 0-based) into Analysis::current, whose header
// is set. False: reported with the statement's first line, no instruction.
bool translateMergePartition(Analysis& an, std::string_view statement, size_t properStart, size_t equalsPos);

}  // namespace zv
