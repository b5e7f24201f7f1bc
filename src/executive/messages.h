#pragma once
// The numbered messages of the command language, declared once: the translation messages 1..27
// and the execution messages 1..15 (shown as 101..115), each with its format and the kind of
// argument it shows, and the error line that stands above every message.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "executive/executive_io.h"

namespace zv {

// What a message shows besides its fixed text.
enum class MessageArgument {
  None,
  Letter,          // one character (A1)
  TwoLetters,      // two characters (A1, A1)
  Name,            // an 8-character name (A8)
  NameAndKeyword,  // two 8-character names: the name, then the keyword
  Number,          // a 16-bit number (I4)
  ShortName,       // the first 4 characters of a name (A4)
};

struct MessageEntry {
  int16_t number;
  std::string_view format;  // for the Formatter; the text ends at its "%"
  MessageArgument argument;
};

// The messages by name, as the program reports them; each table below pairs a name with its text.
namespace translation_message {
inline constexpr int DelimiterNotAllowed = 1;
inline constexpr int TableLengthExceeded = 2;
inline constexpr int CannotBeFollowed = 3;
inline constexpr int FieldNotValid = 4;
inline constexpr int ParenthesesUnbalanced = 5;
inline constexpr int NotFunctionMethodOrMatrix = 6;
inline constexpr int IllegalInteger = 7;
inline constexpr int IllegalReal = 8;
inline constexpr int NotPredefined = 9;
inline constexpr int UpdateExceedsOriginal = 10;
inline constexpr int NoOriginalStored = 11;
inline constexpr int UnknownKeyword = 12;
inline constexpr int InsufficientArguments = 13;
inline constexpr int VariableWithKeyword = 14;
inline constexpr int ParameterList = 15;
inline constexpr int VariableNameIsMatrix = 16;
inline constexpr int MatrixNameIsVariable = 17;
inline constexpr int LabelIncorrect = 18;
inline constexpr int LabelMultiplyDefined = 19;
inline constexpr int LabelNotDefined = 20;
inline constexpr int LabelUsedAndDefined = 21;
inline constexpr int IllegalInstruction = 22;
inline constexpr int NoDestination = 23;
inline constexpr int NameTooLong = 24;
inline constexpr int InvalidVector = 25;
inline constexpr int NoClosingBracket = 26;
inline constexpr int VectorCommas = 27;
}  // namespace translation_message

inline constexpr std::array<MessageEntry, 27> kTranslationMessages{{
    {translation_message::DelimiterNotAllowed, R"(('DELIMITER "',A1,'" NOT ALLOWED%'))", MessageArgument::Letter},
    {translation_message::TableLengthExceeded, "(A1,'-TABLE LENGTH EXCEEDED%')", MessageArgument::Letter},
    {translation_message::CannotBeFollowed, R"(('A "',A1,'" CANNOT DIRECTLY BE FOLLOWED BY A "',A1,'"%'))",
     MessageArgument::TwoLetters},
    {translation_message::FieldNotValid, R"(('A "',A1,'" FIELD "',A1,'" IS NOT VALID%'))", MessageArgument::TwoLetters},
    {translation_message::ParenthesesUnbalanced, "('PARENTHESIS GROUPING IS NOT BALANCED%')", MessageArgument::None},
    {translation_message::NotFunctionMethodOrMatrix, "(A8,' IS NOT A VALID FUNCTION, METHOD OR MATRIX%')",
     MessageArgument::Name},
    {translation_message::IllegalInteger, "('CONVERSION OF ILLEGAL INTEGER CONSTANT%')", MessageArgument::None},
    {translation_message::IllegalReal, "('CONVERSION OF ILLEGAL REAL CONSTANT%')", MessageArgument::None},
    {translation_message::NotPredefined, "(A8,' MUST BE A PREDEFINED VARIABLE OR MATRIX%')", MessageArgument::Name},
    {translation_message::UpdateExceedsOriginal, "('UPDATED INSTRUCTION',I4,' EXCEEDED ORIGINAL%')",
     MessageArgument::Number},
    {translation_message::NoOriginalStored, "('ATTEMPT TO UPDATE',I4,' WHEN NO ORIGINAL STORED%')",
     MessageArgument::Number},
    {translation_message::UnknownKeyword, "('UNKNOWN KEYWORD DETECTED%')", MessageArgument::None},
    {translation_message::InsufficientArguments, "('COMMAND NOT SUPPLIED WITH SUFFICIENT ARGUMENTS%')",
     MessageArgument::None},
    {translation_message::VariableWithKeyword, "('VARIABLE ',A8,' CANNOT BE PROCESSED USING : ',A8,'%')",
     MessageArgument::NameAndKeyword},
    {translation_message::ParameterList, "('METHOD OR FUNCTION PARAMETER LIST INCORRECTLY ',          'SPECIFIED%')",
     MessageArgument::None},
    {translation_message::VariableNameIsMatrix, "(A8,' VARIABLE NAME ALREADY ASSIGNED TO MATRIX%')",
     MessageArgument::Name},
    {translation_message::MatrixNameIsVariable, "(A8,' MATRIX NAME ALREADY ASSIGNED TO VARIABLE%')",
     MessageArgument::Name},
    {translation_message::LabelIncorrect, "('LABEL IS INCORRECTLY SPECIFIED%')", MessageArgument::None},
    {translation_message::LabelMultiplyDefined, "('LABEL ',A8,' HAS BEEN MULTIPLY DEFINED%')", MessageArgument::Name},
    {translation_message::LabelNotDefined, "('LABEL ',A8,' USED BUT NOT DEFINED%')", MessageArgument::Name},
    {translation_message::LabelUsedAndDefined, "('LABEL ',A8,' CANNOT BE USED AND DEFINED ON SAME LINE%')",
     MessageArgument::Name},
    {translation_message::IllegalInstruction, "('ILLEGAL INSTRUCTION REQUESTED FROM THE PAGING FILE%')",
     MessageArgument::None},
    {translation_message::NoDestination,
     "('DESTINATION NAME MUST BE SUPPLIED IN ASSIGNMENT ',               'STATEMENT%')", MessageArgument::None},
    {translation_message::NameTooLong, "('NAME STRING EXCEEDS MAXIMUM LENGTH OF 8 CHARACTERS%')",
     MessageArgument::None},
    {translation_message::InvalidVector, "('INVALID MERGE/PARTITION VECTOR ENTERED%')", MessageArgument::None},
    {translation_message::NoClosingBracket, "('NO CLOSING BRACKET ECOUNTERED FOR MP VECTOR%')", MessageArgument::None},
    {translation_message::VectorCommas, "('INCORRECT USE OF COMMAS IN MP VECTOR%')", MessageArgument::None},
}};

// Execution message n is shown as error 100 + n; its name comes from ProblemState::nameArgument.
inline constexpr int kExecutionErrorOffset = 100;

namespace execution_message {
inline constexpr int Allocation = 1;
inline constexpr int Incompatible = 2;
inline constexpr int StackExceeded = 3;
inline constexpr int MatrixReference = 4;
inline constexpr int IfCondition = 5;
inline constexpr int ScalarExpected = 6;
inline constexpr int NoEigenvector = 7;
inline constexpr int Singular = 8;
inline constexpr int MatrixDivisor = 9;
inline constexpr int InvalidIndex = 10;
inline constexpr int BeyondOrder = 11;
inline constexpr int InvalidVector = 12;
inline constexpr int PrematureVector = 13;
inline constexpr int VariableBeyondOrder = 14;
inline constexpr int NotConverged = 15;
}  // namespace execution_message

inline constexpr std::array<MessageEntry, 15> kExecutionMessages{{
    {execution_message::Allocation, "('SYSTEM ALLOCATION ERROR OCCURRED%')", MessageArgument::None},
    {execution_message::Incompatible, "('INCOMPATABLE OPERATION REQUESTED%')", MessageArgument::None},
    {execution_message::StackExceeded, "('SYSTEM ADDRESS STACK HAS BEEN EXCEEDED%')", MessageArgument::None},
    {execution_message::MatrixReference, "('ILLEGAL MATRIX REFERENCE ATTEMPTED%')", MessageArgument::None},
    {execution_message::IfCondition, R"(('WRONG CLASS OR TYPE USED IN "IF" STATEMENT%'))", MessageArgument::None},
    {execution_message::ScalarExpected, "('MATRIX USED WHEN SCALAR ARGUMENT EXPECTED%')", MessageArgument::None},
    {execution_message::NoEigenvector, "('EIGENVECTOR COULD NOT BE EXTRACTED%')", MessageArgument::None},
    {execution_message::Singular, "('THE COEFFICIENT MATRIX IS SINGULAR%')", MessageArgument::None},
    {execution_message::MatrixDivisor, "('DIVISION BY MATRIX IS NOT SUPPORTED%')", MessageArgument::None},
    {execution_message::InvalidIndex, "('P & M INDEX ',A4,' IS INVALID, OPERATION ABORTED%')",
     MessageArgument::ShortName},
    {execution_message::BeyondOrder, "('P & M VECTOR TERM IN ',A8,' EXCEEDS MATRIX ORDER%')", MessageArgument::Name},
    {execution_message::InvalidVector, "('INVALID PHASE I  P&M VECTOR ENCOUNTERED%')", MessageArgument::None},
    {execution_message::PrematureVector, "('PREMATURE PHASE I  P&M VECTOR%')", MessageArgument::None},
    {execution_message::VariableBeyondOrder, "('SCALAR VARIABLE ',A8,' EXCEEDS MATRIX ORDER%')", MessageArgument::Name},
    {execution_message::NotConverged, "('ITERATION DID NOT CONVERGE%')", MessageArgument::None},
}};

// The error line "*** ERROR   e LINE   l" (22 characters) of error number e (n for translation,
// 100 + n for execution) in the statement starting on source line `line`.
std::string errorLineText(int shownNumber, int16_t line);

// Translation message n (any other number: message 1) with its argument: `number`, one or two
// `letters`, or `name` (8 characters; 16 for message 14, the name then the keyword). The text
// stops before the format's "%"; an argument's own "%" is shown as it is.
std::string translationMessageText(int n, int16_t number, std::string_view letters, std::string_view name);

// Execution message n (any other number: message 1) with the name argument where it shows one.
std::string executionMessageText(int n, std::string_view name);

// An ExecutiveIo whose two kinds of error both come down to one report: the shown number, the
// statement's source line and the message text. The name argument of an execution message is
// read from `nameArgument` (ProblemState::nameArgument) when the error is reported.
class NumberedReportIo : public ExecutiveIo {
 public:
  explicit NumberedReportIo(const std::array<char, 8>& nameArgument) : nameArgument_(nameArgument) {}
  void reportTranslationError(int n, int16_t line, int16_t number, std::string_view letters,
                              std::string_view name) final;
  void reportExecutionError(int n, int16_t line) final;

 protected:
  virtual void report(int shownNumber, int16_t line, const std::string& message) = 0;

 private:
  const std::array<char, 8>& nameArgument_;
};

}  // namespace zv
