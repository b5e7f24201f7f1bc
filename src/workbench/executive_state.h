#pragma once
// The command language's shared record: the run mode chosen on the selection screen, where the
// source lines stand, the output window, the executor's place in the current instruction and its
// three operand slots. One record for the whole run; the selection screen sets it up for each
// Analysis.

#include <array>
#include <cstdint>

namespace zv {

namespace run_mode {
inline constexpr int16_t Demand = 1;
inline constexpr int16_t Run = 2;
inline constexpr int16_t Step = 3;
}  // namespace run_mode

namespace restart_choice {
inline constexpr int16_t Scratch = 1;
inline constexpr int16_t Save = 2;
}  // namespace restart_choice

namespace echo_choice {
inline constexpr int16_t Yes = 1;
inline constexpr int16_t No = 2;
}  // namespace echo_choice

// operandKind values.
namespace operand_kind {
inline constexpr int16_t Constant = 1;
inline constexpr int16_t Scalar = 2;
inline constexpr int16_t Matrix = 3;
}  // namespace operand_kind

// operandType values (a matrix is always real).
namespace operand_type {
inline constexpr int16_t Integer = 1;
inline constexpr int16_t Real = 2;
}  // namespace operand_type

// One resolved operand: where its first value is and what it is.
struct OperandDescriptor {
  int32_t operandPoolIndex = 0;  // position of the first value in the pool, from 1
  int16_t operandKind = 0;       // operand_kind
  int16_t operandType = 0;       // operand_type
  int16_t operandSlot = 0;       // constant or ScalarTable number, or directory slot
};

// Operand slots of the executor and of a method call.
namespace operand_slot {
inline constexpr size_t Top = 0;     // slot 1: the top of the stack, the right operand (method: A)
inline constexpr size_t Below = 1;   // slot 2: the entry below it, the left operand (method: B)
inline constexpr size_t Result = 2;  // slot 3: the result (method: R)
}  // namespace operand_slot

inline constexpr int16_t kOperandStackLimit = 25;

struct ExecutiveState {
  int16_t runMode = run_mode::Demand;
  int16_t restartChoice = restart_choice::Scratch;
  int16_t echoChoice = echo_choice::No;
  int16_t spoolLineCount = 0;   // command lines copied into the spool file
  int16_t sourceLine = 1;       // number of the next source line to read
  int16_t nextSpoolRecord = 1;  // next free spool record after the command lines
  int16_t windowTop = 13;       // first row of the output window
  int16_t windowLines = 9;      // lines a listing shows before it waits for a key
  int16_t wordPointer = 0;      // 0: the current instruction has not started
  int16_t methodFailed = 0;     // set by a method call, cleared before each statement
  int16_t argumentCount = 0;    // arguments of the next MAX or MIN
  // The operand stack: codes, entry 1 (index 0) the bottom; its depth is StoreState::stackDepth.
  std::array<int16_t, kOperandStackLimit> operandStack{};
  std::array<OperandDescriptor, 3> operands{};  // indexed by operand_slot
};

}  // namespace zv
