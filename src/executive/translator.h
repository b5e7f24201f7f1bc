#pragma once
// Statements into instructions: the item list of an expression and its postfix words, the
// destination of an assignment, the arithmetic IF and the keyword statements. Each failing
// statement is reported once with its first line and leaves no instruction.

#include <cstdint>

#include "executive/analysis.h"
#include "executive/source_lines.h"

namespace zv {

// Translates the statement into Analysis::current (its header from the statement's lines). A
// label is defined at Analysis::instructionCounter + 1. False: reported, no instruction.
bool translateStatement(Analysis& an, const StatementText& statement);

}  // namespace zv
