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

inline constexpr std::array<MessageEntry, 27> kTranslationMessages{{
    {1, R"(('DELIMITER "',A1,'" NOT ALLOWED%'))", MessageArgument::Letter},
    {2, "(A1,'-TABLE LENGTH EXCEEDED%')", MessageArgument::Letter},
    {3, R"(('A "',A1,'" CANNOT DIRECTLY BE FOLLOWED BY A "',A1,'"%'))", MessageArgument::TwoLetters},
    {4, R"(('A "',A1,'" FIELD "',A1,'" IS NOT VALID%'))", MessageArgument::TwoLetters},
    {5, "('PARENTHESIS GROUPING IS NOT BALANCED%')", MessageArgument::None},
    {6, "(A8,' IS NOT A VALID FUNCTION, METHOD OR MATRIX%')", MessageArgument::Name},
    {7, "('CONVERSION OF ILLEGAL INTEGER CONSTANT%')", MessageArgument::None},
    {8, "('CONVERSION OF ILLEGAL REAL CONSTANT%')", MessageArgument::None},
    {9, "(A8,' MUST BE A PREDEFINED VARIABLE OR MATRIX%')", MessageArgument::Name},
    {10, "('UPDATED INSTRUCTION',I4,' EXCEEDED ORIGINAL%')", MessageArgument::Number},
    {11, "('ATTEMPT TO UPDATE',I4,' WHEN NO ORIGINAL STORED%')", MessageArgument::Number},
    {12, "('UNKNOWN KEYWORD DETECTED%')", MessageArgument::None},
    {13, "('COMMAND NOT SUPPLIED WITH SUFFICIENT ARGUMENTS%')", MessageArgument::None},
    {14, "('VARIABLE ',A8,' CANNOT BE PROCESSED USING : ',A8,'%')", MessageArgument::NameAndKeyword},
    {15, "('METHOD OR FUNCTION PARAMETER LIST INCORRECTLY ',          'SPECIFIED%')", MessageArgument::None},
    {16, "(A8,' VARIABLE NAME ALREADY ASSIGNED TO MATRIX%')", MessageArgument::Name},
    {17, "(A8,' MATRIX NAME ALREADY ASSIGNED TO VARIABLE%')", MessageArgument::Name},
    {18, "('LABEL IS INCORRECTLY SPECIFIED%')", MessageArgument::None},
    {19, "('LABEL ',A8,' HAS BEEN MULTIPLY DEFINED%')", MessageArgument::Name},
    {20, "('LABEL ',A8,' USED BUT NOT DEFINED%')", MessageArgument::Name},
    {21, "('LABEL ',A8,' CANNOT BE USED AND DEFINED ON SAME LINE%')", MessageArgument::Name},
    {22, "('ILLEGAL INSTRUCTION REQUESTED FROM THE PAGING FILE%')", MessageArgument::None},
    {23, "('DESTINATION NAME MUST BE SUPPLIED IN ASSIGNMENT ',               'STATEMENT%')", MessageArgument::None},
    {24, "('NAME STRING EXCEEDS MAXIMUM LENGTH OF 8 CHARACTERS%')", MessageArgument::None},
    {25, "('INVALID MERGE/PARTITION VECTOR ENTERED%')", MessageArgument::None},
    {26, "('NO CLOSING BRACKET ECOUNTERED FOR MP VECTOR%')", MessageArgument::None},
    {27, "('INCORRECT USE OF COMMAS IN MP VECTOR%')", MessageArgument::None},
}};

// Execution message n is shown as error 100 + n; its name comes from ProblemState::nameArgument.
inline constexpr int kExecutionErrorOffset = 100;

inline constexpr std::array<MessageEntry, 15> kExecutionMessages{{
    {1, "('SYSTEM ALLOCATION ERROR OCCURRED%')", MessageArgument::None},
    {2, "('INCOMPATABLE OPERATION REQUESTED%')", MessageArgument::None},
    {3, "('SYSTEM ADDRESS STACK HAS BEEN EXCEEDED%')", MessageArgument::None},
    {4, "('ILLEGAL MATRIX REFERENCE ATTEMPTED%')", MessageArgument::None},
    {5, R"(('WRONG CLASS OR TYPE USED IN "IF" STATEMENT%'))", MessageArgument::None},
    {6, "('MATRIX USED WHEN SCALAR ARGUMENT EXPECTED%')", MessageArgument::None},
    {7, "('EIGENVECTOR COULD NOT BE EXTRACTED%')", MessageArgument::None},
    {8, "('THE COEFFICIENT MATRIX IS SINGULAR%')", MessageArgument::None},
    {9, "('DIVISION BY MATRIX IS NOT SUPPORTED%')", MessageArgument::None},
    {10, "('P & M INDEX ',A4,' IS INVALID, OPERATION ABORTED%')", MessageArgument::ShortName},
    {11, "('P & M VECTOR TERM IN ',A8,' EXCEEDS MATRIX ORDER%')", MessageArgument::Name},
    {12, "('INVALID PHASE I  P&M VECTOR ENCOUNTERED%')", MessageArgument::None},
    {13, "('PREMATURE PHASE I  P&M VECTOR%')", MessageArgument::None},
    {14, "('SCALAR VARIABLE ',A8,' EXCEEDS MATRIX ORDER%')", MessageArgument::Name},
    {15, "('ITERATION DID NOT CONVERGE%')", MessageArgument::None},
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
