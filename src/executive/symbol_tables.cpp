/*
 * Looks up names and values in the translation tables and appends the ones that are missing.
 * Entries are numbered from 1 and a new one takes count + 1, so 0 is free to mean "not found" or
 * "full". A label may be referenced before it is defined: its entry then waits with instruction 0
 * until defineLabel fills it in.
 */
#include "executive/symbol_tables.h"

#include <bit>

#include "executive/messages.h"
#include "executive/pool_scalars.h"
#include "store/matrix_directory.h"
#include "workbench/workbench.h"

namespace zv {

int16_t findOrAddConstant(Analysis& an, int16_t type, int32_t integerValue, double realValue) {
  StoreState& st = an.wb.store.state;
  ValuePool& pool = an.wb.store.pool;
  for (int k = 1; k <= st.constantCount && k <= kConstantLimit; ++k) {
    if (an.constants.typeOf(k) != type) continue;
    const int32_t at = constantPosition(st.baseC, k);
    // Reals are compared bit by bit, so the match is exact and 0.0 and -0.0 get separate entries.
    // The type test above already keeps integer 1 apart from real 1.0.
    if (type == operand_type::Integer ? readPoolInteger(pool, at) == integerValue
                                      : std::bit_cast<uint64_t>(readPoolReal(pool, at)) ==
                                            std::bit_cast<uint64_t>(realValue))
      return k;
  }
  if (st.constantCount >= st.constantLimit || st.constantCount >= kConstantLimit) return 0;
  const auto k = static_cast<int16_t>(st.constantCount + 1);
  const int32_t at = constantPosition(st.baseC, k);
  if (type == operand_type::Integer) {
    // The real zero goes in first, so the integer is written into a position already set to 0.0.
    writePoolReal(pool, at, 0.0);
    writePoolInteger(pool, at, integerValue);
  } else {
    writePoolReal(pool, at, realValue);
  }
  an.constants.typeOf(k) = type;
  st.constantCount = k;
  return k;
}

int16_t findScalar(const Workbench& wb, const MatrixName& name) {
  for (int k = 1; k <= wb.store.state.scalarCount && k <= kNamedScalars; ++k)
    if (wb.scalars.name(k) == name) return k;
  return 0;
}

// Does not check for an existing entry of this name; the caller must have tried findScalar first.
int16_t addScalar(Workbench& wb, const MatrixName& name) {
  StoreState& st = wb.store.state;
  if (st.scalarCount >= st.scalarLimit || st.scalarCount >= kNamedScalars) return 0;
  const auto k = static_cast<int16_t>(st.scalarCount + 1);
  wb.scalars.name(k) = name;
  wb.scalars.typeOf(k) = 0;
  st.scalarCount = k;
  return k;
}

int16_t addMatrixSlot(Workbench& wb, const MatrixName& name) {
  StoreState& st = wb.store.state;
  if (st.matrixCount >= st.userMatrixLimit || st.matrixCount >= kUserSlots) return 0;
  const auto slot = static_cast<int16_t>(st.matrixCount + 1);
  MatrixSlot& m = wb.store.directory.slot(slot);
  m.name = name;
  // The default record replaces whatever the slot held before.
  m.record = DirectoryRecord{};
  st.matrixCount = slot;
  return slot;
}

namespace {

int16_t findLabel(const LabelTable& labels, const MatrixName& name) {
  for (int e = 1; e <= labels.count && e <= kLabelLimit; ++e)
    if (labels.entries.at(static_cast<size_t>(e - 1)).name == name) return e;
  return 0;
}

int16_t addLabel(LabelTable& labels, const MatrixName& name, int16_t instruction) {
  if (labels.count >= kLabelLimit) return 0;
  LabelEntry& entry = labels.entries.at(static_cast<size_t>(labels.count));
  entry.name = name;
  entry.instruction = instruction;
  return ++labels.count;
}

}  // namespace

// An unknown name that lands in entry 3 gives reference -3; once that label is defined at
// instruction 12, further references give 12 directly.
bool referenceLabel(LabelTable& labels, const MatrixName& name, int16_t& reference, TranslationError& error) {
  int16_t e = findLabel(labels, name);
  if (e == 0) e = addLabel(labels, name, 0);
  if (e == 0) {
    error = {translation_message::TableLengthExceeded, 0, "S", ""};
    return false;
  }
  const int16_t at = labels.entries.at(static_cast<size_t>(e - 1)).instruction;
  reference = at != 0 ? at : static_cast<int16_t>(-e);
  return true;
}

bool defineLabel(LabelTable& labels, const MatrixName& name, int16_t instruction, TranslationError& error) {
  const int16_t e = findLabel(labels, name);
  if (e != 0) {
    LabelEntry& entry = labels.entries.at(static_cast<size_t>(e - 1));
    // Instruction 0 marks an entry that has been referenced but not defined, so the number passed
    // in must not be 0.
    if (entry.instruction != 0) {
      error = {translation_message::LabelMultiplyDefined, 0, "", std::string(nameView(name))};
      return false;
    }
    entry.instruction = instruction;
    return true;
  }
  if (addLabel(labels, name, instruction) == 0) {
    error = {translation_message::TableLengthExceeded, 0, "S", ""};
    return false;
  }
  return true;
}

}  // namespace zv
