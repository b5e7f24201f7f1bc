/*
 * Turns one statement into the instruction words of Analysis::current. translateStatement
 * classifies the text, defines the statement's label and passes the rest to the routine for its
 * form. An expression is cut into operands and delimiters, becomes a list of items, has its call
 * arguments counted and is then written out in postfix order; the other parts of a statement emit
 * their words directly. A step that refuses leaves its reason in Translation::error and returns
 * false, which travels up to translateStatement to be reported. Table entries made before a
 * refusal stay; the instruction words do not.
 */
#include "executive/translator.h"

#include <cmath>
#include <string_view>
#include <vector>

#include "executive/instruction_set.h"
#include "executive/lexicon.h"
#include "executive/merge_partition.h"
#include "executive/messages.h"
#include "executive/symbol_tables.h"
#include "screen/text_tools.h"
#include "store/matrix_directory.h"
#include "workbench/workbench.h"

namespace zv {

namespace {

inline constexpr size_t kItemLimit = 200;
// Operators, signs, open parentheses and waiting calls share this limit, so deep nesting uses it
// up as well as long chains of operators.
inline constexpr size_t kOperatorStackLimit = 25;

// One statement's translation: the Analysis it fills and the first refusal met.
struct Translation {
  Analysis& an;
  TranslationError error;

  // The result is false in every case, so a caller can record the refusal and leave in one return
  // statement.
  bool fail(int message, std::string letters = "", std::string name = "") {
    error = {message, 0, std::move(letters), std::move(name)};
    return false;
  }
  bool emit(int16_t word) { return an.current.append(word) || fail(translation_message::TableLengthExceeded, "I"); }
  int16_t matrixSlot(std::string_view name) const {
    return findMatrix(an.wb.store.directory, an.wb.store.state.matrixCount, nameOf(name));
  }
  int16_t scalarNumber(std::string_view name) const { return findScalar(an.wb, nameOf(name)); }
};

constexpr int16_t kElementReference = functionWord(fn::ElementReference);
// Stands for MAX's or MIN's argument count word until the arguments are counted.
constexpr int16_t kArgumentMarker = argumentCountWord(0);

// --- the item list ---

// operand := function | method | matrix "(" ... | number | scalar-variable | matrix
bool pushOperand(Translation& t, std::vector<int16_t>& items, std::string_view op, int16_t next) {
  auto push = [&](int16_t item) {
    if (items.size() >= kItemLimit) return t.fail(translation_message::TableLengthExceeded, "F");
    items.push_back(item);
    return true;
  };
  // A name directly before "(" is tried as a function, then as a method, then as a matrix, so a
  // function name wins over a matrix of the same name here. MAX and MIN take two items, the
  // function word and the marker; an element reference also takes two, its own word and the matrix
  // code.
  if (next == delimiter::Open) {
    if (op.size() > 8) return t.fail(translation_message::NotFunctionMethodOrMatrix, "", nameArgument(op));
    if (op.size() <= 5) {
      if (const int16_t f = findFunction(op))
        return push(functionWord(f)) && (!takesArgumentCount(functionWord(f)) || push(kArgumentMarker));
    }
    if (const int16_t m = findMethod(op)) return push(methodWord(m));
    if (const int16_t slot = t.matrixSlot(op)) return push(kElementReference) && push(matrixCode(slot));
    return t.fail(translation_message::NotFunctionMethodOrMatrix, "", nameArgument(op));
  }
  // op[0] needs a non-empty operand; buildItems passes no empty ones.
  if (isDigit(op[0]) || op[0] == '.') {
    int16_t k = 0;
    // A point or an "E" makes the number real: 12 is an integer constant, while 12. and 1E3 are
    // reals. An integer has to fit 16 bits.
    if (op.find_first_of(".E") == std::string_view::npos) {
      int16_t value = 0;
      if (!parseInteger(op, value)) return t.fail(translation_message::IllegalInteger);
      k = findOrAddConstant(t.an, operand_type::Integer, value, 0.0);
    } else {
      double value = 0.0;
      if (!parseReal(op, value) || !std::isfinite(value)) return t.fail(translation_message::IllegalReal);
      k = findOrAddConstant(t.an, operand_type::Real, 0, value);
    }
    if (k == 0) return t.fail(translation_message::TableLengthExceeded, "C");
    return push(constantCode(k));
  }
  // The length test comes before the lookups, so that a longer name is refused and not looked up.
  // Without a "(" after it, a name is tried as a scalar variable before it is tried as a matrix.
  if (op.size() > 8) return t.fail(translation_message::NotFunctionMethodOrMatrix, "", nameArgument(op));
  if (const int16_t k = t.scalarNumber(op)) return push(scalarCode(k));
  if (const int16_t slot = t.matrixSlot(op)) return push(matrixCode(slot));
  return t.fail(translation_message::NotPredefined, "", nameArgument(op));
}

bool buildItems(Translation& t, const DelimitedExpression& d, std::vector<int16_t>& items) {
  // Operand i stands between delimiters i and i + 1, which is why the following delimiter can tell
  // a call from a plain name. The start and end marks become a pair of parentheses, so A+B is
  // listed as ( A + B ) and emitPostfix needs no special case for the end of the expression.
  for (size_t i = 0; i < d.delimiters.size(); ++i) {
    const int16_t code = d.delimiters[i];
    if (items.size() >= kItemLimit) return t.fail(translation_message::TableLengthExceeded, "F");
    items.push_back(code == delimiter::Start ? delimiter::Open : code == delimiter::End ? delimiter::Close : code);
    if (i < d.operands.size() && !d.operands[i].empty() && !pushOperand(t, items, d.operands[i], d.delimiters[i + 1]))
      return false;
  }
  return true;
}

// The "(" that opens a call's arguments: after its code, and after MAX's and MIN's marker or an
// element reference's matrix.
size_t argumentsOpen(const std::vector<int16_t>& items, size_t call) {
  return call + ((takesArgumentCount(items[call]) || items[call] == kElementReference) ? 2 : 1);
}

// Each call's arguments are its parenthesised operands at the top level, separated by commas;
// none of them may be empty.
bool countArguments(Translation& t, std::vector<int16_t>& items) {
  for (size_t j = 0; j < items.size(); ++j) {
    const int16_t item = items[j];
    if (!isCallWord(item)) continue;
    const size_t open = argumentsOpen(items, j);
    // An empty first argument, as in MOD(, A), would leave the call short of an operand.
    if (open + 1 < items.size() && items[open + 1] == delimiter::Comma)
      return t.fail(translation_message::ParameterList);
    // Commas count at depth 1 alone, so nested calls do not disturb the outer one: MAX(A, MIN(B,
    // C), D) has two commas at that depth and thus three arguments. The inner MIN is counted when
    // the outer loop reaches it.
    int depth = 0;
    int16_t commas = 0;
    for (size_t q = open; q < items.size(); ++q) {
      if (items[q] == delimiter::Open) {
        ++depth;
      } else if (items[q] == delimiter::Close) {
        if (--depth == 0) break;
      } else if (items[q] == delimiter::Comma && depth == 1) {
        ++commas;
      }
    }
    const auto given = static_cast<int16_t>(commas + 1);
    const int16_t wanted =
        isFunctionWord(item) ? functionEntry(wordNumber(item)).arguments : methodEntry(wordNumber(item)).arguments;
    if (wanted != kAnyArgumentCount && given != wanted) return t.fail(translation_message::ParameterList);
    // The marker directly after the call word gives way to the real count; emitPostfix later emits
    // that word as it stands.
    if (takesArgumentCount(item)) items[j + 1] = argumentCountWord(given);
  }
  return true;
}

// A matrix result: a matrix operand outside the arguments of MAX, MIN and element references
// (the matrix of an element reference counts as inside it).
bool hasMatrixResult(const std::vector<int16_t>& items) {
  // Holds one flag per open parenthesis, telling whether it opened the arguments of MAX, MIN or an
  // element reference. The flag lets the matching ")" lower scalarDepth correctly when plain
  // parentheses are nested inside. MAX(A)+B(1,2) has no matrix result, but MAX(A)*B has one
  // because of B.
  std::vector<bool> scalarGroup;
  int scalarDepth = 0;
  bool pendingScalar = false;
  for (size_t j = 0; j < items.size(); ++j) {
    const int16_t item = items[j];
    if (takesArgumentCount(item) || item == kElementReference) {
      pendingScalar = true;
      // Steps over the marker or the matrix code that follows, so the matrix of an element
      // reference is not taken for a matrix operand.
      ++j;
    } else if (item == delimiter::Open) {
      scalarGroup.push_back(pendingScalar);
      if (pendingScalar) ++scalarDepth;
      pendingScalar = false;
    } else if (item == delimiter::Close) {
      if (!scalarGroup.empty()) {
        if (scalarGroup.back()) --scalarDepth;
        scalarGroup.pop_back();
      }
    } else if (codeKind(item) == operand_kind::Matrix && scalarDepth == 0) {
      return true;
    }
  }
  return false;
}

// --- postfix words ---

enum class Pending { Group, Operator, Negate, Call };

// Something waiting for its turn to be emitted. A Group is an open parenthesis and holds back the
// operators below it; a Call lies directly under the Group of its arguments.
struct StackEntry {
  Pending kind;
  int16_t code = 0;    // the operator or call word
  int16_t marker = 0;  // MAX and MIN: the argument count word
  int priority = 0;
};

// Waiting operators of equal priority are emitted before a new one is stacked, so all of them
// group from the left: A-B-C is (A-B)-C, and A^B^C is (A^B)^C.
int priorityOf(int16_t op) {
  return op == delimiter::Power ? 3 : (op == delimiter::Times || op == delimiter::Divide) ? 2 : 1;
}
constexpr int kNegatePriority = 4;  // a sign applies to what follows it before any operator

bool emitPostfix(Translation& t, const std::vector<int16_t>& items) {
  std::vector<StackEntry> stack;
  auto push = [&](StackEntry e) {
    if (stack.size() >= kOperatorStackLimit) return t.fail(translation_message::TableLengthExceeded, "S");
    stack.push_back(e);
    return true;
  };
  // Emits waiting operators and signs from the top down while their priority is at least the given
  // one, and stops at a Group or a Call. With 0 it clears everything back to the nearest open
  // parenthesis.
  auto popOperators = [&](int atLeast) {
    while (!stack.empty() && (stack.back().kind == Pending::Operator || stack.back().kind == Pending::Negate) &&
           stack.back().priority >= atLeast) {
      if (!t.emit(stack.back().kind == Pending::Negate ? op::Negate : stack.back().code)) return false;
      stack.pop_back();
    }
    return true;
  };
  int16_t previous = 0;
  for (size_t j = 0; j < items.size(); ++j) {
    const int16_t item = items[j];
    // An operand goes out at once as Load and its code; operators wait on the stack until their
    // right operand is complete.
    if (codeKind(item) != 0) {
      if (!t.emit(op::Load) || !t.emit(item)) return false;
    } else if (isCallWord(item)) {
      StackEntry call{Pending::Call, item, 0, 0};
      if (takesArgumentCount(item)) {
        call.marker = items[++j];
      } else if (item == kElementReference) {
        // The matrix is loaded before its subscripts, and the reference word itself follows after
        // them, when the parenthesis closes.
        if (!t.emit(op::Load) || !t.emit(items[++j])) return false;
      }
      if (!push(call)) return false;
    } else if (item == delimiter::Open) {
      if (!push({Pending::Group})) return false;
    } else if (item == delimiter::Close || item == delimiter::Comma) {
      // The operators of the argument or group that ends here must come out before the parenthesis
      // below them is examined.
      if (!popOperators(0)) return false;
      if (stack.empty() || stack.back().kind != Pending::Group)
        return t.fail(translation_message::ParenthesesUnbalanced);
      // A comma separates the arguments of a call; in a plain group, as in (A, B), it would
      // leave a value on the stack that no word takes.
      if (item == delimiter::Comma && (stack.size() < 2 || stack[stack.size() - 2].kind != Pending::Call))
        return t.fail(translation_message::ParameterList);
      if (item == delimiter::Close) {
        stack.pop_back();
        // With its Group gone, a Call on top has all its arguments emitted. MAX(A, B+C) gives Load
        // A, Load B, Load C, plus, the count word for 2 and then MAX.
        if (!stack.empty() && stack.back().kind == Pending::Call) {
          const StackEntry call = stack.back();
          stack.pop_back();
          if ((call.marker != 0 && !t.emit(call.marker)) || !t.emit(call.code)) return false;
        }
      }
    } else if (item == delimiter::Transpose) {
      // Transposition follows its operand in the text, so it is emitted at once and acts before
      // any waiting sign or operator: -A with a transpose loads A, transposes it and then negates.
      if (!t.emit(op::Transpose)) return false;
    } else {
      // Plus and minus are signs when no operand stands before them: after an opening parenthesis,
      // a comma or a power. The start of the expression counts too, since its item list begins
      // with an opening parenthesis.
      const bool sign = (item == delimiter::Plus || item == delimiter::Minus) &&
                        (previous == delimiter::Open || previous == delimiter::Comma || previous == delimiter::Power);
      if (sign) {
        // A plus sign needs no word. A minus is stacked without emitting anything first, so in
        // A^-B the power keeps waiting: Load A, Load B, negate, power. Since a sign outranks the
        // power, -A^2 negates A before raising it.
        if (item == delimiter::Minus && !push({Pending::Negate, op::Negate, 0, kNegatePriority})) return false;
      } else {
        // In A+B*C the times finds a plus of lower priority and leaves it waiting, so the words
        // are Load A, Load B, Load C, times, plus.
        if (!popOperators(priorityOf(item)) || !push({Pending::Operator, item, 0, priorityOf(item)})) return false;
      }
    }
    previous = item;
  }
  // Whatever is still stacked belongs to a parenthesis that was not closed.
  return stack.empty() || t.fail(translation_message::ParenthesesUnbalanced);
}

// expression := term { ("+" | "-") term } with terms of factors joined by "*" and "/", factors
// of operands raised by "^", each operand a name, number, call, element reference or
// parenthesised expression, optionally signed and transposed
bool translateExpression(Translation& t, std::string_view expression, bool& matrixResult) {
  DelimitedExpression cut;
  if (!scanExpression(expression, cut, t.error)) return false;
  std::vector<int16_t> items;
  // The arguments have to be counted before emitPostfix runs, because it copies the marker words
  // into the instruction.
  if (!buildItems(t, cut, items) || !countArguments(t, items)) return false;
  matrixResult = hasMatrixResult(items);
  return emitPostfix(t, items);
}

// --- statements ---

// assignment := destination "=" expression
bool translateAssignment(Translation& t, std::string_view proper, size_t equals) {
  const std::string_view destination = proper.substr(0, equals);
  bool matrixResult = false;
  // The expression comes first because its kind decides whether the destination is a matrix or a
  // scalar variable. It also means a new name does not exist yet inside its own expression: X=X+1
  // with X unknown is refused.
  if (!translateExpression(t, proper.substr(equals + 1), matrixResult)) return false;
  if (destination.empty()) return t.fail(translation_message::NoDestination);
  if (destination.size() > 8) return t.fail(translation_message::NotPredefined, "", nameArgument(destination));
  const MatrixName name = nameOf(destination);
  int16_t scalar = t.scalarNumber(destination);
  int16_t slot = t.matrixSlot(destination);
  int16_t code = 0;
  if (matrixResult) {
    // A name keeps its kind: a matrix result is not stored under a scalar variable's name, nor a
    // scalar result under a matrix's name.
    if (scalar != 0) return t.fail(translation_message::MatrixNameIsVariable, "", nameArgument(destination));
    if (slot == 0) {
      if (!isNewName(destination)) return t.fail(translation_message::NotPredefined, "", nameArgument(destination));
      slot = addMatrixSlot(t.an.wb, name);
      if (slot == 0) return t.fail(translation_message::TableLengthExceeded, "M");
    }
    code = matrixCode(slot);
  } else {
    if (slot != 0) return t.fail(translation_message::VariableNameIsMatrix, "", nameArgument(destination));
    if (scalar == 0) {
      if (!isNewName(destination)) return t.fail(translation_message::NotPredefined, "", nameArgument(destination));
      scalar = addScalar(t.an.wb, name);
      if (scalar == 0) return t.fail(translation_message::TableLengthExceeded, "V");
    }
    code = scalarCode(scalar);
  }
  // Store and the destination follow the expression's words, when the result has been computed.
  return t.emit(op::Store) && t.emit(code);
}

// The texts of a list separated by "," or "|" (a blank between words), empty ones kept.
std::vector<std::string_view> splitOperands(std::string_view text) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  // "A,,B" gives three parts with an empty one in the middle, and an empty text gives one empty
  // part, so the list holds at least one entry.
  for (;;) {
    const size_t end = text.find_first_of(",|", start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// arithmetic-if := "IF(" expression ")" label ("," | "|") label ("," | "|") label
bool translateIf(Translation& t, std::string_view proper) {
  // The condition may contain parentheses of its own, so the last ")" ends it. In
  // "IF(A-B)L1,L2,L3" it is at position 6, and the expression is the 3 characters from position 3,
  // just after "IF(".
  const size_t close = proper.rfind(')');
  if (close == std::string_view::npos || close < 3) return t.fail(translation_message::ParenthesesUnbalanced);
  bool matrixResult = false;
  if (!translateExpression(t, proper.substr(3, close - 3), matrixResult)) return false;
  const std::vector<std::string_view> labels = splitOperands(proper.substr(close + 1));
  std::array<int16_t, 3> references{};
  for (size_t i = 0; i < references.size(); ++i) {
    if (i >= labels.size() || labels[i].empty()) return t.fail(translation_message::LabelIncorrect);
    // A label not defined yet gives a negative reference, which is emitted like an instruction
    // number.
    if (!referenceLabel(t.an.labels, nameOf(labels[i]), references[i], t.error)) return false;
  }
  if (!t.emit(keywordWord(kw::If))) return false;
  for (const int16_t r : references)
    if (!t.emit(r)) return false;
  return true;
}

// The message takes one name argument, so the operand and the keyword are joined in it, operand
// first.
std::string keywordArgument(std::string_view name, const KeywordEntry& keyword) {
  return nameArgument(name) + nameArgument(keyword.name);
}

// name-list := name { ("," | "|") name }, each an existing matrix, a new matrix or a scalar
// variable as the keyword takes them
bool translateNames(Translation& t, const KeywordEntry& keyword, const std::vector<std::string_view>& operands) {
  // Empty operands are skipped, so doubled separators do no harm, but a list with nothing else in
  // it is refused at the end.
  bool any = false;
  for (const std::string_view name : operands) {
    if (name.empty()) continue;
    any = true;
    if (name.size() > 8) return t.fail(translation_message::NotPredefined, "", nameArgument(name));
    const int16_t scalar = t.scalarNumber(name);
    int16_t slot = t.matrixSlot(name);
    // The keyword word is repeated for each name, so a list A, B yields keyword, A, keyword, B. It
    // is chosen anew each time because a matrix created by an edit statement switches its own word
    // to EditNew without affecting its neighbours.
    int16_t word = keywordWord(keyword.number);
    if (keyword.operands == KeywordOperands::MatricesOrScalars) {
      if (scalar != 0) {
        if (!t.emit(word) || !t.emit(scalarCode(scalar))) return false;
        continue;
      }
      if (slot == 0) return t.fail(translation_message::NotPredefined, "", nameArgument(name));
    } else {
      if (scalar != 0) return t.fail(translation_message::VariableWithKeyword, "", keywordArgument(name, keyword));
      if (slot == 0) {
        if (keyword.operands != KeywordOperands::MatricesOrNew || !isNewName(name))
          return t.fail(translation_message::NotPredefined, "", nameArgument(name));
        slot = addMatrixSlot(t.an.wb, nameOf(name));
        if (slot == 0) return t.fail(translation_message::TableLengthExceeded, "M");
        if (keyword.number == kw::Edit) word = keywordWord(kw::EditNew);
      }
    }
    if (!t.emit(word) || !t.emit(matrixCode(slot))) return false;
  }
  return any || t.fail(translation_message::InsufficientArguments);
}

// define := "DEFINE" name "," rows "," columns
bool translateDefine(Translation& t, const KeywordEntry& keyword, const std::vector<std::string_view>& operands) {
  // The operands are all checked before a slot is added, so a refused size leaves no new matrix
  // behind.
  if (operands.size() < 3 || operands[0].empty() || operands[1].empty() || operands[2].empty())
    return t.fail(translation_message::InsufficientArguments);
  const std::string_view name = operands[0];
  if (operands[1].size() > 8 || operands[2].size() > 8) return t.fail(translation_message::InsufficientArguments);
  // An existing matrix keeps whatever name it has; a new one needs a name that can be created.
  if (name.size() > 8 || (!isNewName(name) && t.matrixSlot(name) == 0))
    return t.fail(translation_message::NotPredefined, "", nameArgument(name));
  int16_t rows = 0;
  int16_t cols = 0;
  // The sizes are 16-bit and may be 0, but not negative. They go into the instruction as plain
  // words: A with 3 rows and 4 columns gives Define, the code of A, 3, 4.
  if (!parseInteger(operands[1], rows) || !parseInteger(operands[2], cols) || rows < 0 || cols < 0)
    return t.fail(translation_message::IllegalInteger);
  if (t.scalarNumber(name) != 0)
    return t.fail(translation_message::VariableWithKeyword, "", keywordArgument(name, keyword));
  int16_t slot = t.matrixSlot(name);
  if (slot == 0) {
    slot = addMatrixSlot(t.an.wb, nameOf(name));
    if (slot == 0) return t.fail(translation_message::TableLengthExceeded, "M");
  }
  return t.emit(keywordWord(kw::Define)) && t.emit(matrixCode(slot)) && t.emit(rows) && t.emit(cols);
}

// keyword-statement := keyword [ ("," | "|") operand { ("," | "|") operand } ]
bool translateKeyword(Translation& t, std::string_view proper) {
  const size_t wordEnd = proper.find_first_of(",|");
  const std::string_view word = proper.substr(0, wordEnd);
  const int16_t number = findKeywordByAbbreviation(word);
  if (number == 0) return t.fail(translation_message::UnknownKeyword);
  const KeywordEntry& keyword = keywordEntry(number);
  // A keyword standing alone still yields one empty operand, which the cases below treat as
  // missing.
  const std::vector<std::string_view> operands =
      splitOperands(wordEnd == std::string_view::npos ? std::string_view{} : proper.substr(wordEnd + 1));
  const int16_t code = keywordWord(number);
  switch (keyword.operands) {
    case KeywordOperands::Matrices:
    case KeywordOperands::MatricesOrNew:
    case KeywordOperands::MatricesOrScalars:
      return translateNames(t, keyword, operands);
    case KeywordOperands::None:
      return t.emit(code);
    case KeywordOperands::Label: {
      // goto := "GOTO" label
      if (operands.empty() || operands[0].empty()) return t.fail(translation_message::LabelIncorrect);
      int16_t reference = 0;
      // The reference is settled before a word is emitted, since a full label table refuses the
      // statement.
      return referenceLabel(t.an.labels, nameOf(operands[0]), reference, t.error) && t.emit(code) &&
             t.emit(reference);
    }
    case KeywordOperands::Define:
      return translateDefine(t, keyword, operands);
    case KeywordOperands::Pause: {
      // pause := "PAUSE" [ integer ]
      int16_t value = -1;
      const std::string_view text = operands.empty() ? std::string_view{} : operands[0];
      if (!text.empty() && text.size() <= 8 && !parseInteger(text, value))
        return t.fail(translation_message::IllegalInteger);
      return t.emit(code) && t.emit(value);
    }
    case KeywordOperands::Ignored:
      // Succeeds without emitting a word, so the current instruction stays empty.
      return true;
  }
  return true;
}

}  // namespace

bool translateStatement(Analysis& an, const StatementText& st) {
  an.current.clear();
  an.current.firstLine = st.firstLine;
  an.current.lastLine = st.lastLine;
  Translation t{an, {}};
  const std::string_view text = st.text;
  StatementForm form;
  bool ok = false;
  // An overlong statement is refused before its label is defined. Otherwise the label is defined
  // before the body is translated, so a statement that jumps to its own label finds the
  // instruction number there and not a pending entry.
  if (st.tooLong) {
    t.fail(translation_message::TableLengthExceeded, "L");
  } else if (classifyStatement(text, form, t.error) &&
             (form.label.empty() ||
              defineLabel(an.labels, nameOf(form.label), static_cast<int16_t>(an.instructionCounter + 1), t.error))) {
    const std::string_view proper = text.substr(form.properStart);
    switch (form.kind) {
      case StatementKind::MergePartition:
        // Takes the whole text with positions counted from its start, and returns from here, past
        // the report at the end of this function.
        if (translateMergePartition(an, text, form.properStart, form.equalsPos)) return true;
        an.current.clear();
        return false;
      case StatementKind::Assignment:
        // equalsPos counts from the start of the whole text, label included, while the routine
        // sees the proper part alone: with properStart 4 and equalsPos 6 it is given 2.
        ok = translateAssignment(t, proper, form.equalsPos - form.properStart);
        break;
      case StatementKind::ArithmeticIf:
        ok = translateIf(t, proper);
        break;
      case StatementKind::Keyword:
        ok = translateKeyword(t, proper);
        break;
    }
  }
  if (ok) return true;
  // Failures of the other forms meet here, which keeps it to one report per statement. The
  // clearing after it removes words emitted before the failure.
  an.io.reportTranslationError(t.error.message, st.firstLine, t.error.number, t.error.letters, t.error.name);
  an.current.clear();
  return false;
}

}  // namespace zv
