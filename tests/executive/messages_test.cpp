/*
 * Checks the wording of the error line and of the translation and execution messages. Each text is
 * built from a numbered format and the arguments passed with it: a number, single letters or
 * blank-padded names. Literal texts pin the spacing, and a last pass over both tables makes sure
 * that every entry gives some text.
 */
#include "executive/messages.h"

#include <gtest/gtest.h>

namespace zv {
namespace {

TEST(Messages, ErrorLineRightAlignsNumberAndLine) {
  // Both numbers fill three columns after a blank, so the line is 22 characters long for numbers
  // of up to three digits.
  EXPECT_EQ(errorLineText(5, 12), "*** ERROR   5 LINE  12");
  EXPECT_EQ(errorLineText(103, 0), "*** ERROR 103 LINE   0");
  EXPECT_EQ(errorLineText(5, 12).size(), 22u);
}

TEST(Messages, TranslationMessagesWithTheirArguments) {
  // The letters are used in order: "+*" puts + in the first place and * in the second. A name
  // argument can hold two names of eight characters each, as X and DEFINE do, and their padding
  // stays in the text.
  struct Case {
    int n;
    int16_t number;
    std::string letters;
    std::string name;
    std::string text;
  } cases[] = {
      {translation_message::DelimiterNotAllowed, 0, ";", "", R"(DELIMITER ";" NOT ALLOWED)"},
      {translation_message::TableLengthExceeded, 0, "C", "", "C-TABLE LENGTH EXCEEDED"},
      {translation_message::CannotBeFollowed, 0, "+*", "", R"(A "+" CANNOT DIRECTLY BE FOLLOWED BY A "*")"},
      {translation_message::NotFunctionMethodOrMatrix, 0, "", "FOO     ",
       "FOO      IS NOT A VALID FUNCTION, METHOD OR MATRIX"},
      {translation_message::UpdateExceedsOriginal, 7, "", "", "UPDATED INSTRUCTION   7 EXCEEDED ORIGINAL"},
      {translation_message::VariableWithKeyword, 0, "", "X       DEFINE  ",
       "VARIABLE X        CANNOT BE PROCESSED USING : DEFINE  "},
      {translation_message::ParameterList, 0, "", "", "METHOD OR FUNCTION PARAMETER LIST INCORRECTLY SPECIFIED"},
      {translation_message::LabelNotDefined, 0, "", "10      ", "LABEL 10       USED BUT NOT DEFINED"},
      {translation_message::NoDestination, 0, "", "", "DESTINATION NAME MUST BE SUPPLIED IN ASSIGNMENT STATEMENT"},
      {translation_message::VectorCommas, 0, "", "", "INCORRECT USE OF COMMAS IN MP VECTOR"},
      // A number outside the table shows message 1.
      {0, 0, "?", "", R"(DELIMITER "?" NOT ALLOWED)"},
      {28, 0, "?", "", R"(DELIMITER "?" NOT ALLOWED)"},
      // A letter of the statement that is the text end mark is still shown, and the text goes on.
      {translation_message::DelimiterNotAllowed, 0, "%", "", R"(DELIMITER "%" NOT ALLOWED)"},
      {translation_message::FieldNotValid, 0, "%(", "", R"(A "%" FIELD "(" IS NOT VALID)"},
  };
  for (const Case& c : cases) EXPECT_EQ(translationMessageText(c.n, c.number, c.letters, c.name), c.text) << c.n;
}

TEST(Messages, ExecutionMessagesTakeTheNameArgument) {
  EXPECT_EQ(executionMessageText(execution_message::StackExceeded, ""), "SYSTEM ADDRESS STACK HAS BEEN EXCEEDED");
  EXPECT_EQ(executionMessageText(execution_message::IfCondition, ""), R"(WRONG CLASS OR TYPE USED IN "IF" STATEMENT)");
  // This text takes four characters of the name, "ROW" and one blank, while the scalar variable
  // below is shown with all eight.
  EXPECT_EQ(executionMessageText(execution_message::InvalidIndex, "ROW     "),
            "P & M INDEX ROW  IS INVALID, OPERATION ABORTED");
  EXPECT_EQ(executionMessageText(execution_message::VariableBeyondOrder, "I       "),
            "SCALAR VARIABLE I        EXCEEDS MATRIX ORDER");
  EXPECT_EQ(executionMessageText(execution_message::NotConverged, ""), "ITERATION DID NOT CONVERGE");
  // This text has no place for a name, so the one passed does not appear.
  EXPECT_EQ(executionMessageText(114, "I       "), "SYSTEM ALLOCATION ERROR OCCURRED");
}

TEST(Messages, EveryFormatOfTheTablesIsWellFormed) {
  // Two letters and two eight-character names are passed to each format, as many as the longest
  // argument lists in the tests above.
  for (const MessageEntry& e : kTranslationMessages)
    EXPECT_FALSE(translationMessageText(e.number, 1, "AB", "NAME    KEYWORD ").empty()) << e.number;
  for (const MessageEntry& e : kExecutionMessages) EXPECT_FALSE(executionMessageText(e.number, "NAME    ").empty()) << e.number;
}

}  // namespace
}  // namespace zv
