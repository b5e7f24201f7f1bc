#pragma once
// The command language's lexicon: character classes, names, the classification of a normalised
// statement, and the checks of an expression's delimiters (the pair tables T1 and T2, the
// parentheses and the limits) before anything is translated.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/directory_record.h"

namespace zv {

// A refused statement: the message number and its argument, reported with the statement's first
// line by the translator.
struct TranslationError {
  int message = 0;
  int16_t number = 0;
  std::string letters;
  std::string name;  // 8 characters (16 for message 14)
};

// "A".."Z", "0".."9" and ".": the characters of names and numbers.
inline bool isWordCharacter(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.'; }
inline bool isLetter(char c) { return c >= 'A' && c <= 'Z'; }
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A name a statement may create (a matrix or a scalar variable): a letter followed by letters
// and digits, at most 8 characters. Every such name has a matrix file name and reads back from
// the directory listing.
bool isNewName(std::string_view text);
// The text as a message argument: its first 8 characters, blank padded.
std::string nameArgument(std::string_view text);
inline MatrixName nameOf(std::string_view text) { return makeName(text.substr(0, 8)); }

// --- classification ---

enum class StatementKind { Assignment, MergePartition, ArithmeticIf, Keyword };

struct StatementForm {
  StatementKind kind = StatementKind::Keyword;
  std::string_view label;        // empty: no label
  size_t properStart = 0;        // where the statement proper begins (after the label's ":")
  size_t equalsPos = std::string_view::npos;  // first "=" of the statement proper
};

// Splits off the label and tells the statement's kind. The "=" and "[" that decide the kind are
// searched in the statement proper. False: message 18 in `error` (a label must be one or more
// word characters; it is significant to 8).
bool classifyStatement(std::string_view text, StatementForm& form, TranslationError& error);

// --- expressions ---

// Delimiter codes of an expression: the nine operator characters, the end and the start.
namespace delimiter {
inline constexpr int16_t Plus = 1, Minus = 2, Times = 3, Divide = 4, Power = 5, Open = 6, Close = 7, Comma = 8,
                         Transpose = 9, End = 10, Start = 11;
}  // namespace delimiter

inline constexpr size_t kDelimiterLimit = 100;
inline constexpr int kParenthesisLimit = 25;

// An expression cut at its delimiters: delimiters[0] is the start, the last the end, and
// operands[i] the text between delimiters[i] and delimiters[i + 1] (possibly empty).
struct DelimitedExpression {
  std::vector<int16_t> delimiters;
  std::vector<std::string_view> operands;
};

// Cuts the expression and checks its delimiters: characters (message 1), the pair tables
// (messages 3 and 4), the parentheses (message 5) and the limits (message 2 "D", "P"). A sign
// directly after an "E" that ends a number belongs to the number (1.5E-3 is one operand).
bool scanExpression(std::string_view expression, DelimitedExpression& out, TranslationError& error);

// The character a delimiter is shown as in messages ("s" and "e" for the start and the end).
char delimiterSymbol(int16_t code);

}  // namespace zv
