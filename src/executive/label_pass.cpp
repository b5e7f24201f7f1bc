/*
 * Replaces label references in the stored instructions by instruction numbers once the label table
 * is complete. Until then a reference to table entry e is held as -e, and an entry whose
 * instruction is 0 is undefined. The table is checked as a whole before any instruction is
 * touched, so no reference is ever replaced by that 0. Each instruction then passes through
 * an.current, which the pass overwrites.
 */
#include "executive/label_pass.h"

#include "executive/instruction_set.h"
#include "executive/messages.h"

namespace zv {

namespace {

const LabelEntry* labelAt(const LabelTable& labels, int16_t instruction) {
  for (int e = 1; e <= labels.count && e <= kLabelLimit; ++e)
    if (labels.entries.at(static_cast<size_t>(e - 1)).instruction == instruction)
      return &labels.entries.at(static_cast<size_t>(e - 1));
  return nullptr;
}

// Settles the label references of instruction k in an.current. False: it jumps to itself.
bool settleReferences(Analysis& an, int16_t k, bool& replaced) {
  bool ok = true;
  Instruction& ins = an.current;
  for (int i = 1; i <= ins.wordCount; ++i) {
    // The operand words are skipped after use, so an operand value is never taken for an operator.
    // With i = 4, three operand words and two labels, words 6 and 7 are references and the scan
    // resumes at 8.
    const OperandWords after = operandWordsAfter(ins.word(i));
    // Label references are the last operand words of GOTO and IF.
    const int firstLabel = i + after.count - after.labels + 1;
    for (int r = firstLabel; r <= i + after.count && r <= ins.wordCount; ++r) {
      int16_t& reference = ins.word(r);
      if (reference < 0 && -reference <= an.labels.count) {
        reference = an.labels.entries.at(static_cast<size_t>(-reference - 1)).instruction;
        replaced = true;
      }
      // Tested after the replacement, so it catches both a reference just settled and one that
      // already held a positive number.
      if (reference == k) {
        const LabelEntry* label = labelAt(an.labels, k);
        an.io.reportTranslationError(translation_message::LabelUsedAndDefined, ins.firstLine, 0, "",
                                     label ? nameView(label->name) : std::string_view("        "));
        ok = false;
      }
    }
    i += after.count;
  }
  return ok;
}

}  // namespace

bool runLabelPass(Analysis& an, bool failed) {
  // The fetch stands before the test of failed so that it runs even after a failed translation.
  bool ok = an.paging.fetchInstruction(0, an.current, an.io) && !failed;
  if (!ok) return false;
  if (an.labels.count == 0) return true;
  for (int e = 1; e <= an.labels.count && e <= kLabelLimit; ++e) {
    const LabelEntry& label = an.labels.entries.at(static_cast<size_t>(e - 1));
    if (label.instruction == 0) {
      an.io.reportTranslationError(translation_message::LabelNotDefined, 0, 0, "", nameView(label.name));
      ok = false;
    }
  }
  if (!ok) return false;
  for (int k = 1; k <= an.paging.instructionsStored(); ++k) {
    if (!an.paging.fetchInstruction(k, an.current, an.io)) return false;
    bool replaced = false;
    if (!settleReferences(an, k, replaced)) ok = false;
    if (replaced && !an.paging.storeInstruction(static_cast<int16_t>(-k), an.current, an.io, an.current.firstLine))
      return false;
  }
  // Fetched first for the same reason: a self-jump found above must not skip this last call.
  return an.paging.fetchInstruction(0, an.current, an.io) && ok;
}

}  // namespace zv
