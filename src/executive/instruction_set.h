#pragma once
// The command language's instruction set, declared once: every word class with its numbers,
// names and the operand words that follow it in an instruction, and the operand codes. The
// keyword, function and method tables of the translator, the label pass's stepping over operand
// words and the executor's dispatch are all read from here.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "numeric/method_routine.h"

namespace zv {

// --- word classes: word / 100 ---
namespace word_class {
inline constexpr int16_t Operator = 0;       // 1..10
inline constexpr int16_t Function = 1;       // 101..119
inline constexpr int16_t Method = 2;         // 201..211
inline constexpr int16_t Keyword = 3;        // 301..317
inline constexpr int16_t ArgumentCount = 4;  // 400 + n: the next MAX or MIN takes n arguments
}  // namespace word_class

inline constexpr int16_t wordClass(int16_t word) { return static_cast<int16_t>(word / 100); }
inline constexpr int16_t wordNumber(int16_t word) { return static_cast<int16_t>(word - 100 * (word / 100)); }

// --- class 0: operators ---
namespace op {
inline constexpr int16_t Add = 1;
inline constexpr int16_t Subtract = 2;
inline constexpr int16_t Multiply = 3;
inline constexpr int16_t Divide = 4;
inline constexpr int16_t Power = 5;
inline constexpr int16_t Negate = 6;
inline constexpr int16_t Load = 7;
inline constexpr int16_t Store = 8;
inline constexpr int16_t Transpose = 9;
inline constexpr int16_t MergePartition = 10;
}  // namespace op

struct OperatorEntry {
  int16_t word;
  char symbol;           // as written in a statement; 0 for the words without one
  int16_t operandWords;  // words after it in the instruction
  std::string_view meaning;
};

inline constexpr std::array<OperatorEntry, 10> kOperators{{
    {op::Add, '+', 0, "add the two top entries"},
    {op::Subtract, '-', 0, "subtract the top entry from the one below"},
    {op::Multiply, '*', 0, "multiply (a matrix product when both are matrices)"},
    {op::Divide, '/', 0, "divide the entry below by the top entry"},
    {op::Power, '^', 0, "raise the entry below to the power of the top entry"},
    {op::Negate, 0, 0, "negate the top entry"},
    {op::Load, 0, 1, "push the operand code that follows"},
    {op::Store, 0, 1, "store the top entry into the destination code that follows"},
    {op::Transpose, '\'', 0, "transpose the top entry"},
    {op::MergePartition, 0, 2,
     "merge/partition into the destination code that follows, vectors at the spool record after it"},
}};

// --- class 1: functions, word 100 + number ---
namespace fn {
inline constexpr int16_t Abs = 1, Mod = 2, Sign = 3, Max = 4, Min = 5, Sqrt = 6, Log = 7, Log10 = 8, Sin = 9,
                         Asin = 10, Cos = 11, Acos = 12, Tan = 13, Atan = 14, Atan2 = 15, Sinh = 16, Cosh = 17,
                         Tanh = 18, ElementReference = 19;
}  // namespace fn

inline constexpr int16_t kAnyArgumentCount = -1;

struct FunctionEntry {
  int16_t number;         // word 100 + number
  std::string_view name;  // as written (at most 5 characters)
  int16_t arguments;      // kAnyArgumentCount: one or more
  bool scalarResult;      // a scalar whatever the arguments (MAX, MIN, element reference)
  std::string_view meaning;
};

inline constexpr std::array<FunctionEntry, 19> kFunctions{{
    {fn::Abs, "ABS", 1, false, "absolute value"},
    {fn::Mod, "MOD", 2, false, "remainder of the first argument by the second, sign of the first"},
    {fn::Sign, "SIGN", 2, false, "absolute value of the first argument with the sign of the second"},
    {fn::Max, "MAX", kAnyArgumentCount, true, "largest value of all arguments and their elements"},
    {fn::Min, "MIN", kAnyArgumentCount, true, "smallest value of all arguments and their elements"},
    {fn::Sqrt, "SQRT", 1, false, "square root"},
    {fn::Log, "LOG", 1, false, "natural logarithm"},
    {fn::Log10, "LOG10", 1, false, "decimal logarithm"},
    {fn::Sin, "SIN", 1, false, "sine (radians)"},
    {fn::Asin, "ASIN", 1, false, "arc sine"},
    {fn::Cos, "COS", 1, false, "cosine (radians)"},
    {fn::Acos, "ACOS", 1, false, "arc cosine"},
    {fn::Tan, "TAN", 1, false, "tangent (radians)"},
    {fn::Atan, "ATAN", 1, false, "arc tangent"},
    {fn::Atan2, "ATAN2", 2, false, "angle of the point (x, y) for ATAN2(y, x)"},
    {fn::Sinh, "SINH", 1, false, "hyperbolic sine"},
    {fn::Cosh, "COSH", 1, false, "hyperbolic cosine"},
    {fn::Tanh, "TANH", 1, false, "hyperbolic tangent"},
    {fn::ElementReference, "$EMT", 2, true, "element (row, column) of a matrix; written A(row, column)"},
}};

// --- class 2: methods, word 200 + number, the method number of numeric's method routine ---
struct MethodEntry {
  int16_t number;
  std::string_view name;  // at most 8 characters
  int16_t arguments;
  std::string_view meaning;
};

inline constexpr std::array<MethodEntry, method_number::Count> kMethods{{
    {method_number::Det, "DET", 1, "determinant"},
    {method_number::Inv, "INV", 1, "inverse"},
    {method_number::Solve, "SOLVE", 2, "solution X of A X = B"},
    {method_number::GaussElim, "GAUSELIM", 2, "solution by Gaussian elimination"},
    {method_number::GaussSym, "GAUSYM", 2, "solution of a symmetric system"},
    {method_number::GaussSeidel, "GAUSEID", 2, "solution by Gauss-Seidel iteration"},
    {method_number::Choleski, "CHOLESKI", 2, "solution by Cholesky factorisation"},
    {method_number::Eigen, "EIGEN", 1, "eigenvalues"},
    {method_number::Hess, "HESS", 1, "eigenvalues through the Hessenberg form"},
    {method_number::Hous, "HOUS", 1, "eigenvalues of a symmetric matrix through the Householder reduction"},
    {method_number::Evec, "EVEC", 2, "eigenvector for an eigenvalue: EVEC(lambda, A)"},
}};

// --- class 3: keywords, word 300 + number ---
namespace kw {
inline constexpr int16_t Display = 1, Edit = 2, Get = 3, Put = 4, EditNew = 5, Write = 6, Print = 7, Stop = 8,
                         Goto = 9, Date = 10, Time = 11, Define = 12, Pause = 13, End = 14, If = 15, Do = 16,
                         Continue = 17;
}  // namespace kw

// What a keyword statement takes after its keyword.
enum class KeywordOperands {
  Matrices,          // existing matrix names, one word pair each
  MatricesOrNew,     // matrix names; a new name becomes a new matrix (EDIT, GET)
  MatricesOrScalars, // matrix or scalar variable names (PRINT)
  None,              // text after the keyword is ignored
  Label,             // one label
  Define,            // name, rows, columns
  Pause,             // an optional integer
  Ignored,           // accepted, produces no words (END, DO, IF( as a keyword)
};

// Loop codes the executor hands to the Analysis loop.
namespace loop_code {
inline constexpr int InstructionEnded = 1;
inline constexpr int Jump = 2;
inline constexpr int Stop = 3;
inline constexpr int Display = 4;
inline constexpr int Edit = 5;
inline constexpr int Get = 6;
inline constexpr int Put = 7;
inline constexpr int EditNew = 8;
inline constexpr int Write = 9;
// alt-x at a STEP or PAUSE key wait: the Analysis ends as after STOP, but at the user's word.
inline constexpr int Aborted = 10;
inline constexpr int Method = 100;
}  // namespace loop_code

struct KeywordEntry {
  int16_t number;
  std::string_view name;  // as searched for abbreviations, in table order
  KeywordOperands operands;
  int16_t operandWords;  // words after each keyword word in the instruction
  int16_t labelWords;    // of those, how many are label references (instruction numbers)
  int loopCode;          // handed to the loop for a module call; 0: carried out by the executor
  std::string_view meaning;
};

inline constexpr std::array<KeywordEntry, 17> kKeywords{{
    {kw::Display, "DISPLAY", KeywordOperands::Matrices, 1, 0, loop_code::Display, "show a matrix page by page"},
    {kw::Edit, "EDIT", KeywordOperands::MatricesOrNew, 1, 0, loop_code::Edit, "edit an existing matrix"},
    {kw::Get, "GET", KeywordOperands::MatricesOrNew, 1, 0, loop_code::Get, "read a matrix through the file manager"},
    {kw::Put, "PUT", KeywordOperands::Matrices, 1, 0, loop_code::Put, "write a matrix through the file manager"},
    {kw::EditNew, "EDIT", KeywordOperands::MatricesOrNew, 1, 0, loop_code::EditNew, "generate and edit a new matrix"},
    {kw::Write, "WRITE", KeywordOperands::Matrices, 1, 0, loop_code::Write, "print a matrix by rows into the listing"},
    {kw::Print, "PRINT", KeywordOperands::MatricesOrScalars, 1, 0, 0, "list a matrix or show a scalar"},
    {kw::Stop, "STOP", KeywordOperands::None, 0, 0, 0, "end the Analysis"},
    {kw::Goto, "GOTO", KeywordOperands::Label, 1, 1, 0, "jump to the labelled instruction"},
    {kw::Date, "DATE", KeywordOperands::None, 0, 0, 0, "show the date"},
    {kw::Time, "TIME", KeywordOperands::None, 0, 0, 0, "show the time"},
    {kw::Define, "DEFINE", KeywordOperands::Define, 3, 0, 0, "make a matrix of zeros: matrix code, rows, columns"},
    {kw::Pause, "PAUSE", KeywordOperands::Pause, 1, 0, 0, "show the number (-1 when none) and wait for a key"},
    {kw::End, "END", KeywordOperands::Ignored, 0, 0, 0, "nothing"},
    {kw::If, "IF(", KeywordOperands::Ignored, 3, 3, 0, "jump by the sign of the top entry: negative, zero, positive"},
    {kw::Do, "DO", KeywordOperands::Ignored, 0, 0, 0, "nothing (forms no loop)"},
    {kw::Continue, "CONTINUE", KeywordOperands::None, 0, 0, 0, "nothing"},
}};

// --- operand codes ---
inline constexpr int16_t kConstantBase = 1000;  // 1000 + k: constant k of the ConstantTable
inline constexpr int16_t kScalarBase = 2000;    // 2000 + k: ScalarTable entry k (101..125 temporaries)
inline constexpr int16_t kMatrixBase = 3000;    // 3000 + k: directory slot k (101..125 scratch slots)
inline constexpr int16_t kArgumentCountBase = 400;

inline constexpr int16_t constantCode(int k) { return static_cast<int16_t>(kConstantBase + k); }
inline constexpr int16_t scalarCode(int k) { return static_cast<int16_t>(kScalarBase + k); }
inline constexpr int16_t matrixCode(int k) { return static_cast<int16_t>(kMatrixBase + k); }
// 1 constant, 2 scalar, 3 matrix (operand_kind); 0 for a word that is no operand code.
inline constexpr int16_t codeKind(int16_t code) {
  return (code > kConstantBase && code < 4000) ? static_cast<int16_t>(code / 1000) : int16_t{0};
}
inline constexpr int16_t codeIndex(int16_t code) { return static_cast<int16_t>(code % 1000); }

// --- instruction words: built and taken apart only here ---
inline constexpr int16_t classWord(int16_t wordClass, int number) {
  return static_cast<int16_t>(100 * wordClass + number);
}
inline constexpr int16_t functionWord(int f) { return classWord(word_class::Function, f); }
inline constexpr int16_t methodWord(int m) { return classWord(word_class::Method, m); }
inline constexpr int16_t keywordWord(int k) { return classWord(word_class::Keyword, k); }
// The word before a MAX or MIN that says how many arguments it takes.
inline constexpr int16_t argumentCountWord(int n) { return static_cast<int16_t>(kArgumentCountBase + n); }
inline constexpr int16_t argumentCountOf(int16_t word) { return static_cast<int16_t>(word - kArgumentCountBase); }

// Range tests rather than word / 100, cheap enough for every word of a loop.
inline constexpr bool isFunctionWord(int16_t word) {
  return word > functionWord(0) && word <= functionWord(static_cast<int>(kFunctions.size()));
}
inline constexpr bool isMethodWord(int16_t word) {
  return word > methodWord(0) && word <= methodWord(static_cast<int>(kMethods.size()));
}
// A function or method: a word whose arguments are written in parentheses after its name.
inline constexpr bool isCallWord(int16_t word) { return isFunctionWord(word) || isMethodWord(word); }
// MAX and MIN, the functions preceded by their argument count word.
inline constexpr bool takesArgumentCount(int16_t word) {
  return word == functionWord(fn::Max) || word == functionWord(fn::Min);
}

// The file manager's mode for the loop code of GET (1, input) or PUT (2, output).
inline constexpr int16_t fileManagerMode(int loopCode) {
  return static_cast<int16_t>(loopCode == loop_code::Get ? 1 : loopCode == loop_code::Put ? 2 : 0);
}

// --- lookups derived from the tables ---
inline constexpr const OperatorEntry* findOperator(int16_t word) {
  for (const auto& e : kOperators)
    if (e.word == word) return &e;
  return nullptr;
}
inline constexpr const FunctionEntry& functionEntry(int16_t number) {
  return kFunctions.at(static_cast<size_t>(number - 1));
}
inline constexpr const MethodEntry& methodEntry(int16_t number) { return kMethods.at(static_cast<size_t>(number - 1)); }
inline constexpr const KeywordEntry& keywordEntry(int16_t number) {
  return kKeywords.at(static_cast<size_t>(number - 1));
}

// The words that follow an instruction word as its operands: how many, and how many of them are
// label references. Every reader of a stored instruction steps over operand words by this.
struct OperandWords {
  int16_t count = 0;
  int16_t labels = 0;
};
OperandWords operandWordsAfter(int16_t word);

// The keyword a statement's first word stands for: the first keyword of the table, in order, at
// least as long as the word and beginning with it (so "D" is DISPLAY, "DA" DATE, and the empty
// word DISPLAY). 0 when none does.
int16_t findKeywordByAbbreviation(std::string_view word);
// Number of the function (1..18) or method (1..11) written with exactly this name, or 0. The
// element reference is never written by name and is not found.
int16_t findFunction(std::string_view name);
int16_t findMethod(std::string_view name);

}  // namespace zv
