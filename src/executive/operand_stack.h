#pragma once
// The executor's operand stack: resolving operand codes into operand slots (loading a matrix from
// its file when it is not in memory), the temporaries chosen by stack position, the creation of
// results, and the views the arithmetic reads. The method calls use the same services.

#include <cstdint>
#include <span>

#include "executive/analysis.h"
#include "executive/arithmetic.h"
#include "executive/instruction_set.h"
#include "executive/pool_scalars.h"
#include "workbench/workbench.h"

namespace zv {

// Pins the matrix (operand mode) or leaves its pin alone (unpinned mode).
enum class ResolveMode { Operand, Unpinned };

// Resolves an operand code into the descriptor: kind, type, index and pool position. A matrix not
// in memory is loaded (allocated with the other operand slots' positions kept up to date); it
// fails when its size is 0 or its values cannot be brought in. A scalar variable that was never
// stored reads as the integer 0. False: execution error 1 for the caller (a damaged file has been
// reported by the store already).
bool resolveOperand(Analysis& an, int16_t code, OperandDescriptor& out, ResolveMode mode);

// A matrix code (3000 + slot), tested without a division.
inline bool isMatrixCode(int16_t code) { return code > kMatrixBase && code < kMatrixBase + 1000; }

// Constant or scalar `code` into its descriptor and value, writing nothing: false for any other
// code, for a variable never stored, and for a position outside the pool.
inline bool readScalar(const Analysis& an, int16_t code, OperandDescriptor& d, Scalar& v) {
  const Workbench& wb = an.wb;
  int16_t type = 0;
  // Range tests rather than code / 1000: this runs for every scalar operand of a loop.
  if (code > kConstantBase && code <= kConstantBase + kConstantLimit) {
    const auto index = static_cast<int16_t>(code - kConstantBase);
    type = an.constants.type[static_cast<size_t>(index - 1)];
    d = {constantPosition(wb.store.state.baseC, index), operand_kind::Constant, 0, index};
  } else if (code > kScalarBase && code <= kScalarBase + kScalarEntries) {
    const auto index = static_cast<int16_t>(code - kScalarBase);
    type = wb.scalars.type[static_cast<size_t>(index - 1)];
    if (type == 0) return false;
    d = {scalarPosition(wb.store.state.baseB, index), operand_kind::Scalar, 0, index};
  } else {
    return false;
  }
  if (d.operandPoolIndex < 1 || d.operandPoolIndex > wb.store.pool.size()) return false;
  d.operandType = type == operand_type::Real ? operand_type::Real : operand_type::Integer;
  readPoolScalar(wb.store.pool, d.operandPoolIndex, d.operandType, v);
  return true;
}

// The operand mode for a constant or scalar code (kind 1 or 2) without the matrix machinery, with
// its value read at once: the executor's path for scalar arithmetic, which must stay cheap in a
// loop. A variable that was never stored reads as the integer 0, which it then holds. False for
// any other code.
inline bool resolveScalar(Analysis& an, int16_t code, OperandDescriptor& out, Operand& value) {
  if (!readScalar(an, code, out, value)) {
    if (code <= kScalarBase || code > kScalarBase + kScalarEntries) return false;
    const auto index = static_cast<int16_t>(code - kScalarBase);
    if (an.wb.scalars.typeOf(index) != 0) return false;
    const int32_t position = scalarPosition(an.wb.store.state.baseB, index);
    if (position < 1 || position > an.wb.store.pool.size()) return false;
    writePoolInteger(an.wb.store.pool, position, 0);
    out = {position, operand_kind::Scalar, operand_type::Integer, index};
    value.type = operand_type::Integer;
    value.integer = 0;
  }
  value.matrix = false;
  value.rows = value.cols = value.size = 1;
  return true;
}

// Reserves n pool values like allocateValues, passing the positions of the three operand slots
// as the pointer list, so a compaction that moves a pinned operand moves its slot too.
bool allocateForOperands(Analysis& an, int32_t n, int32_t& position);

// The shape of a resolved matrix operand, read from its record before a result may take the
// same slot over (a temporary operand's slot is its result's slot).
struct OperandShape {
  int16_t rows = 0;
  int16_t cols = 0;
  int32_t size = 0;
  int16_t form = 0;
};
OperandShape operandShape(const Analysis& an, const OperandDescriptor& d);

// What the arithmetic reads of a resolved operand.
Operand operandView(Analysis& an, const OperandDescriptor& d, const OperandShape& shape);

// The temporaries of stack position p: ScalarTable entry 100 + p and scratch slot 100 + p.
inline constexpr int16_t scalarTemporary(int p) { return static_cast<int16_t>(kNamedScalars + p); }
inline constexpr int16_t scratchSlot(int p) { return static_cast<int16_t>(kUserSlots + p); }

// Result modes: the result's kind, type and shape from slot 1 (single), from slots 2 and 1
// (pair), or as pair with a matrix product's rows of slot 2 by columns of slot 1 (product).
enum class ResultMode { Single, Pair, Product };

// Creates the result at stack position p in slot 3: a scalar temporary (ScalarTable entry 100 + p)
// or a matrix temporary (scratch slot 100 + p, allocated, pinned) and puts its code on the stack
// at p. The shapes are those of slots 1 and 2 as resolved. False: no storage (error 1); the
// scratch slot's record is then left as it was.
bool createResult(Analysis& an, ResultMode mode, int16_t p, const OperandShape& top, const OperandShape& below);

// Scratch slot 100 + p as the result at stack position p in slot 3: rows x cols values at
// `position` (already allocated), pinned, with its code on the stack at p. Its nonzero count and
// form are finishResult's.
void placeMatrixResult(Analysis& an, int16_t p, int16_t rows, int16_t cols, int32_t position);

// A scalar temporary of the given type at stack position p in slot 3 (MAX, MIN, element reference).
void createScalarResult(Analysis& an, int16_t p, int16_t type);

// A scalar temporary at stack position p in slot 3 holding the value and type of r, in one step
// (createScalarResult and finishResult together).
inline void putScalarResult(Analysis& an, int16_t p, const Scalar& r) {
  Workbench& wb = an.wb;
  const int16_t entry = scalarTemporary(p);
  const int32_t position = scalarPosition(wb.store.state.baseB, entry);
  wb.scalars.typeOf(entry) = r.type;
  wb.executive.operands[operand_slot::Result] = {position, operand_kind::Scalar, r.type, entry};
  wb.executive.operandStack.at(static_cast<size_t>(p - 1)) = scalarCode(entry);
  writePoolScalar(wb.store.pool, position, r);
}

// The result slot's target for the arithmetic.
Result resultView(Analysis& an);

// Writes a computed result back: a scalar's value and type into its temporary; for a matrix the
// nonzero count and form of its record (matrixStatus), so that it is whole when it is evicted and
// loaded again and the methods see its true form.
void finishResult(Analysis& an, const Result& r);

// pinned := 0 for the matrices in the three operand slots.
void unpinOperands(Analysis& an);
// pinned := 0 in every slot pinned since the last unpinAll.
void unpinAll(Analysis& an);

}  // namespace zv
