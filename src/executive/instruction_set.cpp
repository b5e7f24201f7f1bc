#include "executive/instruction_set.h"

namespace zv {

OperandWords operandWordsAfter(int16_t word) {
  switch (wordClass(word)) {
    case word_class::Operator:
      if (const OperatorEntry* e = findOperator(word)) return {e->operandWords, 0};
      return {};
    case word_class::Keyword: {
      const int16_t n = wordNumber(word);
      if (n < 1 || n > static_cast<int16_t>(kKeywords.size())) return {};
      const KeywordEntry& e = keywordEntry(n);
      return {e.operandWords, e.labelWords};
    }
    default:
      return {};
  }
}

}  // namespace zv
