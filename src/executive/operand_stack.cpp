/*
 * Takes operand codes from the stack to a finished result: resolveOperand fills a descriptor,
 * createResult reserves the temporary for a stack position, operandView and resultView give the
 * arithmetic its inputs and target, and finishResult completes the result. The steps share the
 * executive state's three operand slots, whose pool positions an allocation may change. Shapes are
 * therefore read before the result is created, and views are taken after it. Matrices resolved in
 * operand mode stay pinned until unpinOperands or unpinAll.
 */
#include "executive/operand_stack.h"

#include <algorithm>

#include "executive/instruction_set.h"
#include "executive/pool_scalars.h"
#include "store/matrix_directory.h"
#include "store/matrix_file.h"
#include "store/store_services.h"
#include "workbench/workbench.h"

namespace zv {

namespace {

// Runs an allocation with the operand slots' positions as its pointer list and takes the
// corrected positions back.
template <typename F>
bool keepingOperandPositions(Analysis& an, F&& allocate) {
  auto& slots = an.wb.executive.operands;
  std::array<int32_t, 3> positions{};
  // A slot without a matrix passes 0, and its own position is left alone when the list is copied
  // back.
  for (size_t i = 0; i < slots.size(); ++i)
    positions[i] = slots[i].operandKind == operand_kind::Matrix ? slots[i].operandPoolIndex : 0;
  const bool ok = allocate(std::span<int32_t>(positions));
  // Copied back whether or not the allocation succeeded, so a move made before a failure is not
  // lost.
  for (size_t i = 0; i < slots.size(); ++i)
    if (slots[i].operandKind == operand_kind::Matrix) slots[i].operandPoolIndex = positions[i];
  return ok;
}

}  // namespace

bool allocateForOperands(Analysis& an, int32_t n, int32_t& position) {
  return keepingOperandPositions(an, [&](std::span<int32_t> p) { return allocateValues(an.wb, n, position, p); });
}

bool resolveOperand(Analysis& an, int16_t code, OperandDescriptor& out, ResolveMode mode) {
  Workbench& wb = an.wb;
  const int16_t kind = codeKind(code);
  const int16_t index = codeIndex(code);
  switch (kind) {
    case operand_kind::Constant:
    case operand_kind::Scalar: {
      Operand value;
      // The value read here is dropped; operandView reads it again from the pool when the
      // arithmetic needs it.
      return resolveScalar(an, code, out, value);
    }
    case operand_kind::Matrix: {
      if (index < 1 || index > kLastScratchSlot) return false;
      DirectoryRecord& r = wb.store.directory.record(index);
      // Pool index 0 means the values are not in memory. A matrix already in memory only needs its
      // pin, and in unpinned mode nothing at all.
      if (r.poolIndex == 0) {
        if (r.size <= 0) return false;
        const bool pin = mode == ResolveMode::Operand;
        const bool ok = keepingOperandPositions(
            an, [&](std::span<int32_t> p) { return bringIntoMemory(wb, index, pin, p) == LoadResult::Ok; });
        if (!ok) return false;
      } else if (mode == ResolveMode::Operand) {
        pinMatrix(wb.store, index);
      }
      // r refers to the directory's own record, so after a load this is the new position. The
      // failure paths above leave out unwritten.
      out = {r.poolIndex, kind, operand_type::Real, index};
      return true;
    }
    default:
      return false;
  }
}

OperandShape operandShape(const Analysis& an, const OperandDescriptor& d) {
  if (d.operandKind != operand_kind::Matrix) return {1, 1, 1, 0};
  const DirectoryRecord& r = an.wb.store.directory.record(d.operandSlot);
  return {r.rows, r.cols, r.size, r.form};
}

Operand operandView(Analysis& an, const OperandDescriptor& d, const OperandShape& shape) {
  Operand o;
  const ValuePool& pool = an.wb.store.pool;
  if (d.operandKind == operand_kind::Matrix) {
    o.matrix = true;
    o.type = operand_type::Real;
    o.rows = shape.rows;
    o.cols = shape.cols;
    o.size = std::max<int32_t>(shape.size, 0);
    // Points straight into the pool, so the view must not be kept across an allocation that could
    // move the values.
    o.values = pool.ptr(d.operandPoolIndex);
    return o;
  }
  o.rows = o.cols = o.size = 1;
  readPoolScalar(pool, d.operandPoolIndex, d.operandType, o);
  return o;
}

void createScalarResult(Analysis& an, int16_t p, int16_t type) {
  Workbench& wb = an.wb;
  const int16_t entry = scalarTemporary(p);
  wb.scalars.typeOf(entry) = type;
  wb.executive.operands[operand_slot::Result] = {scalarPosition(wb.store.state.baseB, entry), operand_kind::Scalar,
                                                 type, entry};
  // Stack positions count from 1 and the array from 0. at() throws for a p outside the stack,
  // including p = 0.
  wb.executive.operandStack.at(static_cast<size_t>(p - 1)) = scalarCode(entry);
}

bool createResult(Analysis& an, ResultMode mode, int16_t p, const OperandShape& top, const OperandShape& below) {
  Workbench& wb = an.wb;
  const auto& slots = wb.executive.operands;
  const OperandDescriptor& right = slots[operand_slot::Top];
  const OperandDescriptor& left = slots[operand_slot::Below];
  const bool two = mode != ResultMode::Single;
  // Starting from the scalar kind means two constants still give a scalar temporary, while one
  // matrix operand makes the result a matrix. In single mode the slot below is ignored, as it may
  // hold something from earlier.
  const int16_t kind = std::max<int16_t>({int16_t{operand_kind::Scalar}, right.operandKind,
                                          two ? left.operandKind : int16_t{0}});
  // The higher of the two type codes is only the planned type; finishResult replaces it for a
  // scalar by the type really computed.
  const int16_t type = two ? std::max(right.operandType, left.operandType) : right.operandType;
  if (kind != operand_kind::Matrix) {
    createScalarResult(an, p, type);
    return true;
  }

  const bool leftMatrix = two && left.operandKind == operand_kind::Matrix;
  const bool rightMatrix = right.operandKind == operand_kind::Matrix;
  // The left matrix sets the shape if there is one, otherwise the top operand does, as for scalar
  // times matrix. A product then takes its columns from the right: 3 x 4 by 4 x 2 gives 3 x 2,
  // size 6.
  OperandShape shape = leftMatrix ? below : top;
  if (mode == ResultMode::Product && leftMatrix && rightMatrix) shape.cols = top.cols;
  const int32_t size = static_cast<int32_t>(shape.rows) * shape.cols;

  int32_t position = 0;
  // Storage is reserved before the scratch record is touched, because that slot may still describe
  // an operand.
  if (!allocateForOperands(an, size, position)) return false;
  placeMatrixResult(an, p, shape.rows, shape.cols, position);
  return true;
}

void placeMatrixResult(Analysis& an, int16_t p, int16_t rows, int16_t cols, int32_t position) {
  Workbench& wb = an.wb;
  const int16_t slot = scratchSlot(p);
  MatrixSlot& m = wb.store.directory.slot(slot);
  m.name = scratchName(slot);
  DirectoryRecord& r = m.record;
  r.rows = rows;
  r.cols = cols;
  r.dateStamp = wb.store.state.dateStamp;
  r.timeStamp = wb.store.state.timeStamp;
  r.size = static_cast<int32_t>(rows) * cols;
  r.poolIndex = position;
  pinMatrix(wb.store, slot);
  // Count and form stay 0 until finishResult has seen the computed values.
  r.usedTerms = 0;
  r.form = 0;
  // The values are new, so a negative file state becomes outdated; a state of 0 or above is kept.
  if (r.fileState < 0) r.fileState = file_state::FileOutdated;
  wb.executive.operands[operand_slot::Result] = {position, operand_kind::Matrix, operand_type::Real, slot};
  wb.executive.operandStack.at(static_cast<size_t>(p - 1)) = matrixCode(slot);
}

Result resultView(Analysis& an) {
  Result out;
  const OperandDescriptor& d = an.wb.executive.operands[operand_slot::Result];
  out.type = d.operandType;
  if (d.operandKind == operand_kind::Matrix) {
    const DirectoryRecord& r = an.wb.store.directory.record(d.operandSlot);
    out.matrix = true;
    out.rows = r.rows;
    out.cols = r.cols;
    out.size = r.size;
    out.values = an.wb.store.pool.ptr(d.operandPoolIndex);
  }
  // A scalar target carries only its type here, since its value is held in the Result until
  // finishResult writes it to the pool.
  return out;
}

void finishResult(Analysis& an, const Result& res) {
  Workbench& wb = an.wb;
  OperandDescriptor& d = wb.executive.operands[operand_slot::Result];
  if (d.operandKind == operand_kind::Matrix) {
    DirectoryRecord& r = wb.store.directory.record(d.operandSlot);
    const MatrixStatus s = matrixStatus(res.values, r.rows, r.cols);
    r.usedTerms = s.nonzeroCount;
    r.form = s.form;
    return;
  }
  // The computed type may differ from the planned one, so descriptor and scalar table are both
  // updated to match the value written to the pool.
  d.operandType = res.type;
  wb.scalars.typeOf(d.operandSlot) = res.type;
  writePoolScalar(wb.store.pool, d.operandPoolIndex, res);
}

void unpinOperands(Analysis& an) {
  // The descriptors themselves are kept, so the result can still be found through its slot after
  // the pins are gone.
  for (const OperandDescriptor& d : an.wb.executive.operands)
    if (d.operandKind == operand_kind::Matrix && d.operandSlot >= 1 && d.operandSlot <= kLastScratchSlot)
      unpinMatrix(an.wb.store, d.operandSlot);
}

void unpinAll(Analysis& an) { unpinAll(an.wb.store); }

}  // namespace zv
