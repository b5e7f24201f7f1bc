#pragma once
// The tables translation fills: the constants of an Analysis (ConstantTable, values in the pool's
// area C), the scalar variables of the run (ScalarTable), the labels of an Analysis (LabelTable),
// and new user matrix slots. Each full table gives its message 2 letter.

#include <cstdint>

#include "executive/analysis.h"
#include "executive/lexicon.h"

namespace zv {

// Constant of this type (operand_type) and value: an equal one of the same type, else a new
// entry. 0 when the table is full (message 2 "C").
int16_t findOrAddConstant(Analysis& an, int16_t type, int32_t integerValue, double realValue);

// Scalar variable k (1..scalarCount) named so, or 0.
int16_t findScalar(const Workbench& wb, const MatrixName& name);
// A new scalar variable with no value yet; 0 when 100 exist (message 2 "V").
int16_t addScalar(Workbench& wb, const MatrixName& name);
// A new user matrix slot with a zero record (no values, size 0); 0 when the directory is full
// (message 2 "M").
int16_t addMatrixSlot(Workbench& wb, const MatrixName& name);

// A label reference: the instruction number of a defined label, else minus its table entry (the
// label pass settles it). False: the table is full (message 2 "S" in error).
bool referenceLabel(LabelTable& labels, const MatrixName& name, int16_t& reference, TranslationError& error);
// Defines the label at the instruction number. False: defined already (message 19) or the table
// is full (message 2 "S").
bool defineLabel(LabelTable& labels, const MatrixName& name, int16_t instruction, TranslationError& error);

}  // namespace zv
