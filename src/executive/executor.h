#pragma once
// The instruction executor: runs Analysis::current word by word on the operand stack
// (ExecutiveState::operandStack, depth StoreState::stackDepth) from ExecutiveState::wordPointer.

#include <cstdint>

#include "executive/analysis.h"

namespace zv {

// Returns a loop code (loop_code in instruction_set.h). k is the number of the current
// instruction (RUN, STEP) and receives the target of a jump (loop code 2). After a module call
// (codes 4..9) or a method (100) the loop calls it again with wordPointer unchanged, and the
// instruction continues after the keyword's operand or the method word.
int executeInstruction(Analysis& an, int16_t& k);

}  // namespace zv
