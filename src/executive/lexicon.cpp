/*
 * Splits a normalised statement into label, kind and proper text, and cuts expressions into
 * operands and delimiter codes. classifyStatement finds positions only; scanExpression makes one
 * cutting pass, then checks neighbouring delimiters against two tables, then counts parentheses,
 * and the first failure ends the scan with its error filled in. Labels and operands are views into
 * the caller's text, which must outlive them.
 */
#include "executive/lexicon.h"

#include <array>

#include "executive/messages.h"

namespace zv {

bool isNewName(std::string_view text) {
  if (text.empty() || text.size() > 8 || !isLetter(text[0])) return false;
  for (const char c : text)
    if (!isLetter(c) && !isDigit(c)) return false;
  return true;
}

std::string nameArgument(std::string_view text) {
  std::string s(text.substr(0, 8));
  s.resize(8, ' ');
  return s;
}

// For "L1:A=B" the label is "L1", properStart is 3 and equalsPos is 4, counted from the start of
// the whole text.
bool classifyStatement(std::string_view text, StatementForm& form, TranslationError& error) {
  form = StatementForm{};
  const size_t colon = text.find(':');
  const size_t bracket = text.find('[');
  // A ":" after a "[" belongs to a merge/partition vector: the statement has no label.
  if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon < bracket)) {
    const std::string_view label = text.substr(0, colon);
    // An empty label, as in ":A=B", is refused too.
    bool wordOnly = !label.empty();
    for (const char c : label)
      if (!isWordCharacter(c)) wordOnly = false;
    if (!wordOnly) {
      error = {translation_message::LabelIncorrect, 0, "", ""};
      return false;
    }
    form.label = label;
    form.properStart = colon + 1;
  }
  const std::string_view proper = text.substr(form.properStart);
  const size_t equals = proper.find('=');
  // The "=" is looked for before "IF(", so a statement containing one is never classed as an
  // arithmetic IF.
  if (equals != std::string_view::npos) {
    form.equalsPos = form.properStart + equals;
    form.kind = proper.find('[') != std::string_view::npos ? StatementKind::MergePartition : StatementKind::Assignment;
  } else {
    form.kind = proper.starts_with("IF(") ? StatementKind::ArithmeticIf : StatementKind::Keyword;
  }
  return true;
}

namespace {

constexpr std::string_view kSymbols = "+-*/^(),'es";

// Only the first nine symbols are searched, so a literal "e" or "s" in an expression is not
// mistaken for the end or start mark. 0 means no operator.
int16_t operatorCode(char c) {
  const size_t p = kSymbols.substr(0, 9).find(c);
  return p == std::string_view::npos ? int16_t{0} : static_cast<int16_t>(p + 1);
}

// Rows: the first delimiter, columns: the second, in code order + - * / ^ ( ) , ' e s.
using PairTable = std::array<std::string_view, 11>;

// Nothing between the two delimiters.
constexpr PairTable kEmptyBetween{{
    "NNNNNYNNNNN",  // +
    "NNNNNYNNNNN",  // -
    "NNNNNYNNNNN",  // *
    "NNNNNYNNNNN",  // /
    "YYNNNYNNNNN",  // ^
    "YYNNNYNYNNN",  // (
    "YYYYYNYYYYN",  // )
    "YYNNNYNNNNN",  // ,
    "YYYYYNYYNYN",  // '
    "NNNNNNNNNNN",  // e
    "YYNNNYNNNNN",  // s
}};

// An operand between the two delimiters.
constexpr PairTable kOperandBetween{{
    "YYYYYYYYYYN",  // +
    "YYYYYYYYYYN",  // -
    "YYYYYYYYYYN",  // *
    "YYYYYYYYYYN",  // /
    "YYYYNYYYYYN",  // ^
    "YYYYYYYYYNN",  // (
    "NNNNNNNNNNN",  // )
    "YYYYYYYYYNN",  // ,
    "NNNNNNNNNNN",  // '
    "NNNNNNNNNNN",  // e
    "YYYYYYNNYYN",  // s
}};

// Codes count from 1 and the tables from 0. Both codes must lie in 1..11; 0 must not reach this
// point.
bool allowed(const PairTable& table, int16_t first, int16_t second) {
  return table.at(static_cast<size_t>(first - 1)).at(static_cast<size_t>(second - 1)) == 'Y';
}

bool startsNumber(std::string_view operand) { return !operand.empty() && (isDigit(operand[0]) || operand[0] == '.'); }

}  // namespace

char delimiterSymbol(int16_t code) {
  return code >= 1 && code <= 11 ? kSymbols[static_cast<size_t>(code - 1)] : '?';
}

bool scanExpression(std::string_view expr, DelimitedExpression& out, TranslationError& error) {
  out = DelimitedExpression{};
  out.delimiters.push_back(delimiter::Start);
  size_t operandStart = 0;
  // Each cut adds one operand and one delimiter, which keeps delimiters one longer than operands.
  // The limit of 100 includes the start and end marks.
  auto cut = [&](size_t end, int16_t code) {
    out.operands.push_back(expr.substr(operandStart, end - operandStart));
    out.delimiters.push_back(code);
    operandStart = end + 1;
    if (out.delimiters.size() > kDelimiterLimit) {
      error = {translation_message::TableLengthExceeded, 0, "D", ""};
      return false;
    }
    return true;
  };
  for (size_t i = 0; i < expr.size(); ++i) {
    const char c = expr[i];
    if (isWordCharacter(c)) continue;
    const int16_t code = operatorCode(c);
    if (code == 0) {
      error = {translation_message::DelimiterNotAllowed, 0, std::string(1, c), ""};
      return false;
    }
    const std::string_view operand = expr.substr(operandStart, i - operandStart);
    // In "1.5E-3" the text before the sign is "1.5E", so the scan goes on; in "AE-3" it starts
    // with a letter and the minus cuts. startsNumber is false for empty text, which keeps back()
    // from being called on it.
    if ((c == '+' || c == '-') && startsNumber(operand) && operand.back() == 'E') continue;  // an exponent's sign
    if (!cut(i, code)) return false;
  }
  if (!cut(expr.size(), delimiter::End)) return false;

  for (size_t i = 0; i + 1 < out.delimiters.size(); ++i) {
    const int16_t first = out.delimiters[i];
    const int16_t second = out.delimiters[i + 1];
    const bool empty = out.operands[i].empty();
    // "A^-B" passes because "^" may be followed directly by "-", while "A*-B" is refused. An empty
    // expression fails here as well, as the pair "se".
    if (!allowed(empty ? kEmptyBetween : kOperandBetween, first, second)) {
      error = {empty ? translation_message::CannotBeFollowed : translation_message::FieldNotValid, 0,
               std::string{delimiterSymbol(first), delimiterSymbol(second)}, ""};
      return false;
    }
  }

  int depth = 0;
  int opened = 0;
  for (const int16_t d : out.delimiters) {
    if (d == delimiter::Open) {
      ++depth;
      // Counts every opening parenthesis in the expression, not the nesting depth, so 26 side by
      // side are refused.
      if (++opened > kParenthesisLimit) {
        error = {translation_message::TableLengthExceeded, 0, "P", ""};
        return false;
      }
    } else if (d == delimiter::Close) {
      // Checked at each ")" because totals alone are not enough: "A+B)+(C+D" has one of each, yet
      // closes before it opens.
      if (depth == 0) {
        error = {translation_message::ParenthesesUnbalanced, 0, "", ""};
        return false;
      }
      --depth;
    }
  }
  // Catches a parenthesis left open, as in "(A+B", which the pair tables accept.
  if (depth != 0) {
    error = {translation_message::ParenthesesUnbalanced, 0, "", ""};
    return false;
  }
  return true;
}

}  // namespace zv
