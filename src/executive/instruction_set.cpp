/*
 * Linear scans of the instruction tables lead from a stored word to the operand words to step
 * over, and from a written name to its number, with zeros for no match.
 */
#include "executive/instruction_set.h"

namespace zv {

OperandWords operandWordsAfter(int16_t word) {
  switch (wordClass(word)) {
    case word_class::Operator:
      if (const OperatorEntry* e = findOperator(word)) return {e->operandWords, 0};
      return {};
    case word_class::Keyword: {
      const int16_t n = wordNumber(word);
      // Words 300 and 318 to 399 stop here, since keywordEntry would throw on them; 315 passes as
      // number 15 and gives three operand words, all labels.
      if (n < 1 || n > static_cast<int16_t>(kKeywords.size())) return {};
      const KeywordEntry& e = keywordEntry(n);
      return {e.operandWords, e.labelWords};
    }
    default:
      return {};
  }
}

int16_t findKeywordByAbbreviation(std::string_view word) {
  // EDIT stands in the table twice, so the first match gives 2 and never EditNew (5).
  for (const KeywordEntry& e : kKeywords)
    if (e.name.size() >= word.size() && e.name.substr(0, word.size()) == word) return e.number;
  return 0;
}

int16_t findFunction(std::string_view name) {
  for (const FunctionEntry& e : kFunctions)
    if (e.number != fn::ElementReference && e.name == name) return e.number;
  return 0;
}

int16_t findMethod(std::string_view name) {
  for (const MethodEntry& e : kMethods)
    if (e.name == name) return e.number;
  return 0;
}

}  // namespace zv
