#pragma once
// What one Analysis holds while it runs, shared by the controller (translation), the executor and
// the loop: the work files, the current instruction, the constants and the labels. The scalar
// variables outlive it (Workbench::scalars); so do the matrices (the store).

#include <array>
#include <bitset>
#include <cstdint>

#include "executive/executive_io.h"
#include "executive/instruction.h"
#include "executive/paging_file.h"
#include "executive/spool_file.h"
#include "store/directory_record.h"
#include "store/matrix_directory.h"

namespace zv {

struct Workbench;

inline constexpr int16_t kConstantLimit = 50;
inline constexpr int16_t kLabelLimit = 30;

// Constant k (1..StoreState::constantCount) has its value in the pool element baseC + k.
struct ConstantTable {
  std::array<int16_t, kConstantLimit> type{};  // operand_type, index k - 1
  int16_t& typeOf(int k) { return type.at(static_cast<size_t>(k - 1)); }
  int16_t typeOf(int k) const { return type.at(static_cast<size_t>(k - 1)); }
};

struct LabelEntry {
  MatrixName name{' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  int16_t instruction = 0;  // 0 while the label has only been used
};

struct LabelTable {
  std::array<LabelEntry, kLabelLimit> entries{};
  int16_t count = 0;
};

struct Analysis {
  Analysis(Workbench& bench, ExecutiveIo& output) : wb(bench), io(output) {}
  Analysis(const Analysis&) = delete;
  Analysis& operator=(const Analysis&) = delete;

  Workbench& wb;
  ExecutiveIo& io;
  SpoolFile spool;      // PID.SPL, every mode
  PagingFile paging;    // PID.INS, RUN and STEP
  Instruction current;  // the instruction being translated or executed
  ConstantTable constants;
  LabelTable labels;
  int16_t instructionCounter = 0;  // instructions translated so far (RUN, STEP)
  // User slots given to new names by a translation that failed (a DEMAND statement, or a whole
  // RUN or STEP translation): nothing ran that could fill them, so the end step removes those
  // that still hold nothing.
  std::bitset<kUserSlots + 1> slotsOfFailedTranslation;
};

}  // namespace zv
