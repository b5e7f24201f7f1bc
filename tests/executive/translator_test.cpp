// Statements into instruction words and refusals, through the controller in DEMAND mode: the
// recording double hands out the typed lines and records every message.
#include "executive/translator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "executive/executive_controller.h"
#include "executive/instruction_set.h"
#include "executive/messages.h"
#include "executive/pool_scalars.h"
#include "executive/recording_io.h"
#include "executive/symbol_tables.h"
#include "support/store_fixtures.h"

namespace zv {
namespace {

// Problem ABC with matrices A, B, C (slots 1..3) and the scalar variable S (entry 1).
struct DemandBench {
  // Names are entered in a fixed order because the expected words contain their slots: operand
  // 3000 + slot for a matrix, 2000 + entry for a scalar variable and 1000 + entry for a constant.
  DemandBench() {
    test::startProblem(t);
    test::addMatrix(t, "A", 2, 2, {1, 2, 3, 4});
    test::addMatrix(t, "B", 2, 2, {1, 0, 0, 1});
    test::addMatrix(t, "C", 2, 2, {0, 1, 1, 0});
    addScalar(t.wb, makeName("S"));
    t.wb.executive.runMode = run_mode::Demand;
  }

  // Translates one typed statement; the words, or empty with the error recorded.
  bool translate(const std::string& line) {
    // After a refusal the controller reads on for another statement. With just this one line
    // queued it then gets alt-x and returns -1, so false means that the statement was refused.
    io.demandLines.push_back({line});
    // Status 0 opens the session and is passed once; later statements continue it with 1, which
    // keeps the line numbers and the tables going.
    return controller.run(started++ == 0 ? 0 : 1) == 1;
  }
  std::vector<int> words() const {
    return std::vector<int>(an.current.words.begin(), an.current.words.begin() + an.current.wordCount);
  }

  test::TestBench t;
  test::RecordingIo io;
  Analysis an{t.wb, io};
  ExecutiveController controller{an};
  int started = 0;
};

// TEST_F cases translate several statements in one session, whereas the tables under TEST build a
// new bench for each case.
class Demand : public ::testing::Test, public DemandBench {};

constexpr int A = 3001, B = 3002, C = 3003, S = 2001;
constexpr int NEWM = 3004;  // the next user slot
constexpr int NEWS = 2002;  // the next scalar variable
constexpr int K1 = 1001, K2 = 1002;

// Expressions come out in postfix order: 7 and an operand puts a value on the stack, 8 and a name
// stores the result. A - B * C + 2 gives A, B, C, then 3 for the product, 2 for the difference,
// the constant and 1 for the sum. A leading minus is done before the power, so -A ^ B is A, 6, B,
// 5. Equal constants share an entry only if their type is the same: 2 + 2.0 needs two. MAX and MIN
// are preceded by 400 plus the number of arguments.
TEST(Translation, StatementsBecomeTheirWords) {
  const struct {
    std::string statement;
    std::vector<int> words;
  } cases[] = {
      {"X = A - B * C + 2", {7, A, 7, B, 7, C, 3, 2, 7, K1, 1, 8, NEWM}},
      {"X = A - B * C - 2", {7, A, 7, B, 7, C, 3, 2, 7, K1, 2, 8, NEWM}},
      {"X = -A ^ B", {7, A, 6, 7, B, 5, 8, NEWM}},
      {"S = -2 ^ 2", {7, K1, 6, 7, K1, 5, 8, S}},
      {"S = 2 ^ -1", {7, K1, 7, K2, 6, 5, 8, S}},
      {"S = S / 2 * 3", {7, S, 7, K1, 4, 7, K2, 3, 8, S}},
      {"S = 2 + 2.0", {7, K1, 7, K2, 1, 8, S}},
      {"S = 1.5E-3 + 2.5E+3", {7, K1, 7, K2, 1, 8, S}},
      {"S = MAX(A, S, 2)", {7, A, 7, S, 7, K1, 403, 104, 8, S}},
      {"S = MIN(A)", {7, A, 401, 105, 8, S}},
      {"T2 = MAX(A) + 1", {7, A, 401, 104, 7, K1, 1, 8, NEWS}},
      {"S = A(1, 2)", {7, A, 7, K1, 7, K2, 119, 8, S}},
      {"X = A(1, 1) * B", {7, A, 7, K1, 7, K1, 119, 7, B, 3, 8, NEWM}},
      {"X = A' * B", {7, A, 9, 7, B, 3, 8, NEWM}},
      {"X = (A + B)'", {7, A, 7, B, 1, 9, 8, NEWM}},
      {"X = INV(A) * B", {7, A, 202, 7, B, 3, 8, NEWM}},
      {"X = SOLVE(A, B + C)", {7, A, 7, B, 7, C, 1, 203, 8, NEWM}},
      {"X = -SQRT(A) * B", {7, A, 106, 6, 7, B, 3, 8, NEWM}},
      {"S = MOD(S, 3) + ATAN2(1, S)", {7, S, 7, K1, 102, 7, K2, 7, S, 115, 1, 8, S}},
      {"S = MOD((S + 1) * 2, 3)", {7, S, 7, K1, 1, 7, K2, 3, 7, 1003, 102, 8, S}},
      {"X = A * (+B)", {7, A, 7, B, 3, 8, NEWM}},
      {"10: X = A", {7, A, 8, NEWM}},
      {"DISPLAY A B", {301, A, 301, B}},
      {"D A,B", {301, A, 301, B}},
      {"EDIT A, NEW", {302, A, 305, NEWM}},
      {"GET NEW", {303, NEWM}},
      {"PUT A", {304, A}},
      {"W C", {306, C}},
      {"PRINT S, A", {307, S, 307, A}},
      {"STOP", {308}},
      {"DA", {310}},
      {"TIME", {311}},
      {"C", {317}},
      {"END", {}},
      {"DO 10", {}},
      {"DEFINE Q, 2, 3", {312, NEWM, 2, 3}},
      {"DE A,0,5", {312, A, 0, 5}},
      {"PAUSE", {313, -1}},
      {"PAUSE 0", {313, 0}},
      {"PA 7", {313, 7}},
      {"GOTO 10", {309, -1}},
      {"IF(S - 100) 10, 20, 20", {7, S, 7, K1, 2, 315, -1, -2, -2}},
  };
  // A new name takes the next slot of its kind, a scalar for MAX(A) + 1 and a matrix for a matrix
  // result. Labels appear as minus their entry in the label table, so IF with 10, 20, 20 ends in
  // -1, -2, -2. With a fresh bench these numbers do not depend on the cases before.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statement);
    DemandBench fresh;
    // On failure the output gives the number of the message, or 0 when there was none.
    ASSERT_TRUE(fresh.translate(c.statement)) << (fresh.io.translationErrors.empty() ? 0 : fresh.io.translationErrors[0].n);
    EXPECT_EQ(fresh.words(), c.words);
    EXPECT_TRUE(fresh.io.translationErrors.empty());
  }
}

TEST_F(Demand, ConstantsKeepTheirTypeAndValueInThePool) {
  ASSERT_TRUE(translate("S = 7 + 2.5"));
  const StoreState& st = t.wb.store.state;
  EXPECT_EQ(st.constantCount, 2);
  EXPECT_EQ(an.constants.typeOf(1), operand_type::Integer);
  EXPECT_EQ(readPoolInteger(t.wb.store.pool, constantPosition(st.baseC, 1)), 7);
  EXPECT_EQ(an.constants.typeOf(2), operand_type::Real);
  // The value 2.5 is exact in binary, so it can be compared for equality after its way through the
  // pool.
  EXPECT_EQ(readPoolReal(t.wb.store.pool, constantPosition(st.baseC, 2)), 2.5);
}

// The letters name the delimiter at fault, with | for a blank between two operands, or the pair
// that may not stand together, as *- in A * -B. Names are cut or padded to eight characters:
// LONGFUNCNAME is reported as LONGFUNC. When a variable is used with a keyword for matrices, the
// name field holds both, eight characters each.
TEST(Translation, RefusalsGiveTheirMessageAndArgument) {
  const struct {
    std::string statement;
    test::RecordedError error;  // line 1 always
  } cases[] = {
      {"DISPLAYA", {translation_message::UnknownKeyword, 1, 0, "", ""}},
      {"X = A B", {translation_message::DelimiterNotAllowed, 1, 0, "|", ""}},
      {"X = A % B", {translation_message::DelimiterNotAllowed, 1, 0, "%", ""}},
      {"10:", {translation_message::InsufficientArguments, 1, 0, "", ""}},
      {"A(1:2) = B", {translation_message::LabelIncorrect, 1, 0, "", ""}},
      {"X = A(1:2)", {translation_message::LabelIncorrect, 1, 0, "", ""}},
      {"1 0: STOP", {translation_message::LabelIncorrect, 1, 0, "", ""}},
      {"X =", {translation_message::CannotBeFollowed, 1, 0, "se", ""}},
      {"X = A * -B", {translation_message::CannotBeFollowed, 1, 0, "*-", ""}},
      {"X = A ^ B ^ C", {translation_message::FieldNotValid, 1, 0, "^^", ""}},
      {"X = (A))", {translation_message::ParenthesesUnbalanced, 1, 0, "", ""}},
      {"X = ((A)", {translation_message::ParenthesesUnbalanced, 1, 0, "", ""}},
      {"S = 1D3", {translation_message::IllegalInteger, 1, 0, "", ""}},
      {"S = 40000", {translation_message::IllegalInteger, 1, 0, "", ""}},
      {"S = 1.2.3", {translation_message::IllegalReal, 1, 0, "", ""}},
      {"S = SQRT(A, B)", {translation_message::ParameterList, 1, 0, "", ""}},
      {"S = A(1)", {translation_message::ParameterList, 1, 0, "", ""}},
      {"X = INV(A, B)", {translation_message::ParameterList, 1, 0, "", ""}},
      {"S = MOD(, S)", {translation_message::ParameterList, 1, 0, "", ""}},
      {"S = A(, 1)", {translation_message::ParameterList, 1, 0, "", ""}},
      {"X = (A, B)", {translation_message::ParameterList, 1, 0, "", ""}},
      {"S = MAX((1, 2))", {translation_message::ParameterList, 1, 0, "", ""}},
      {"IF((S, 1)) 10, 20, 30", {translation_message::ParameterList, 1, 0, "", ""}},
      {"X = FOO(A)", {translation_message::NotFunctionMethodOrMatrix, 1, 0, "", "FOO     "}},
      {"X = LONGFUNCNAME(A)", {translation_message::NotFunctionMethodOrMatrix, 1, 0, "", "LONGFUNC"}},
      {"X = ABCDEFGHIJ", {translation_message::NotFunctionMethodOrMatrix, 1, 0, "", "ABCDEFGH"}},
      {"X = UNKNOWN", {translation_message::NotPredefined, 1, 0, "", "UNKNOWN "}},
      {"A(1,1) = 5", {translation_message::NotPredefined, 1, 0, "", "A(1,1)  "}},
      {"X/Y = A", {translation_message::NotPredefined, 1, 0, "", "X/Y     "}},
      {"S = A / 2 ^ 3 * A", {translation_message::MatrixNameIsVariable, 1, 0, "", "S       "}},
      {"X.Y = A", {translation_message::NotPredefined, 1, 0, "", "X.Y     "}},
      {"TOOLONGNAME = A", {translation_message::NotPredefined, 1, 0, "", "TOOLONGN"}},
      {"= A", {translation_message::NoDestination, 1, 0, "", ""}},
      {"S = A", {translation_message::MatrixNameIsVariable, 1, 0, "", "S       "}},
      {"A = 2", {translation_message::VariableNameIsMatrix, 1, 0, "", "A       "}},
      {"DISPLAY", {translation_message::InsufficientArguments, 1, 0, "", ""}},
      {"DISPLAY NOPE", {translation_message::NotPredefined, 1, 0, "", "NOPE    "}},
      {"DISPLAY S", {translation_message::VariableWithKeyword, 1, 0, "", "S       DISPLAY "}},
      {"PUT ABCDEFGHIJ", {translation_message::NotPredefined, 1, 0, "", "ABCDEFGH"}},
      {"EDIT A.B", {translation_message::NotPredefined, 1, 0, "", "A.B     "}},
      {"EDIT S", {translation_message::VariableWithKeyword, 1, 0, "", "S       EDIT    "}},
      {"PRINT NOPE", {translation_message::NotPredefined, 1, 0, "", "NOPE    "}},
      {"DEFINE S, 2, 2", {translation_message::VariableWithKeyword, 1, 0, "", "S       DEFINE  "}},
      {"DEFINE Q, -1, 2", {translation_message::IllegalInteger, 1, 0, "", ""}},
      {"DEFINE Q, 2, X", {translation_message::IllegalInteger, 1, 0, "", ""}},
      {"DEFINE Q, 2", {translation_message::InsufficientArguments, 1, 0, "", ""}},
      {"DEFINE Q, 123456789, 2", {translation_message::InsufficientArguments, 1, 0, "", ""}},
      {"DEFINE 9Q, 2, 2", {translation_message::NotPredefined, 1, 0, "", "9Q      "}},
      {"PAUSE X", {translation_message::IllegalInteger, 1, 0, "", ""}},
      {"GOTO", {translation_message::LabelIncorrect, 1, 0, "", ""}},
      {"IF(S 10, 20, 30", {translation_message::ParenthesesUnbalanced, 1, 0, "", ""}},
      {"IF(S) 10, 20", {translation_message::LabelIncorrect, 1, 0, "", ""}},
      {"IF(A B) 10, 20, 30", {translation_message::DelimiterNotAllowed, 1, 0, "|", ""}},
      {"ZAP A", {translation_message::UnknownKeyword, 1, 0, "", ""}},
      {"B = A[1:2, ;]", {translation_message::InvalidVector, 1, 0, "", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statement);
    DemandBench fresh;
    fresh.io.demandLines.push_back({c.statement});  // refused; then alt-x
    // The refusal does not end the run by itself; the -1 comes from the alt-x that follows when no
    // line is left.
    EXPECT_EQ(fresh.controller.run(0), -1);
    ASSERT_EQ(fresh.io.translationErrors.size(), 1u);
    EXPECT_EQ(fresh.io.translationErrors[0], c.error);
    // A refused statement must leave no words behind, however far its translation had come.
    EXPECT_EQ(fresh.an.current.wordCount, 0);
  }
}

TEST_F(Demand, NewMatrixSlotsAreMadeOnce) {
  // The refused destination X/Y must not have taken a slot, or NEW would not get slot 4 below.
  EXPECT_FALSE(translate("X/Y = A"));
  EXPECT_EQ(t.wb.store.state.matrixCount, 3);

  // A new matrix slot has a zero record; a second use finds it.
  ASSERT_TRUE(translate("EDIT NEW"));
  // The word is 305 for a matrix made by this statement and 302 for one that was there before,
  // which is why the same text gives another result the second time.
  EXPECT_EQ(words(), (std::vector<int>{305, NEWM}));
  EXPECT_EQ(t.wb.store.directory.record(4), DirectoryRecord{});
  EXPECT_EQ(nameView(t.wb.store.directory.slot(4).name), "NEW     ");
  ASSERT_TRUE(translate("EDIT NEW"));
  EXPECT_EQ(words(), (std::vector<int>{302, NEWM}));
  EXPECT_EQ(t.wb.store.state.matrixCount, 4);
}

TEST_F(Demand, FullTablesGiveTheirLetter) {
  // Setting the counters to their limits stands in for filling the tables. They are put back
  // afterwards, so that the following statements fail for their own reason.
  t.wb.store.state.scalarCount = kNamedScalars;
  EXPECT_FALSE(translate("NEWVAR = 1"));
  t.wb.store.state.scalarCount = 1;
  t.wb.store.state.matrixCount = kUserSlots;
  EXPECT_FALSE(translate("EDIT NEWMAT"));
  EXPECT_FALSE(translate("NEWMAT = A"));
  t.wb.store.state.matrixCount = 3;

  std::string sum = "S = 1";
  // The 51 numbers have to differ, since equal ones would share an entry. They would also make 154
  // words, more than the 103 refused next, yet the letter is C: the constants run out first.
  for (int n = 2; n <= 51; ++n) sum += "+" + std::to_string(n);
  EXPECT_FALSE(translate(sum));

  std::string words = "X = A";
  // Only A is used here, so no constant is needed and the length of the instruction is the one
  // thing that overflows.
  for (int n = 0; n < 33; ++n) words += "+A";  // 2 + 33 x 3 + 2 = 103 words
  EXPECT_FALSE(translate(words));

  std::string deep = "X = " + std::string(26, '(') + "A" + std::string(26, ')');
  EXPECT_FALSE(translate(deep));

  std::string longText = "X = A";
  while (longText.size() <= kStatementLimit + 10) longText += "+A";
  EXPECT_FALSE(translate(longText));

  std::string many = "S = MAX(1";
  // A hundred arguments, all of them 1, take a single entry in the constant pool, so it is not the
  // pool that is full this time and the letter is D instead of C.
  for (int n = 0; n < 99; ++n) many += ",1";
  EXPECT_FALSE(translate(many + ")"));

  std::vector<std::string> letters;
  for (const auto& e : io.translationErrors) {
    EXPECT_EQ(e.n, translation_message::TableLengthExceeded);
    letters.push_back(e.letters);
  }
  // Both ways to a new matrix, EDIT and an assignment, give M, so eight statements yield seven
  // different letters.
  EXPECT_EQ(letters, (std::vector<std::string>{"V", "M", "M", "C", "I", "P", "L", "D"}));
}

TEST_F(Demand, ConstantsAreEmptiedBeforeEachStatement) {
  // Sixty different numbers are more than the pool takes in one statement, so these succeed only
  // because the pool starts empty each time. The constant is therefore 1001 in the last statement
  // too.
  for (int n = 1; n <= 60; ++n) ASSERT_TRUE(translate("S = " + std::to_string(n)));
  EXPECT_EQ(words(), (std::vector<int>{7, K1, 8, S}));
  EXPECT_TRUE(io.translationErrors.empty());
}

TEST_F(Demand, LinesContinueAndCommentsAreSkipped) {
  io.demandLines = {{""}, {"$ only a comment"}, {"X = A + &"}, {"   "}, {"B $ the rest"}};
  ASSERT_EQ(controller.run(0), 1);
  EXPECT_EQ(words(), (std::vector<int>{7, A, 7, B, 1, 8, NEWM}));
  // The empty line is no source line; after the blank one the statement starts on the next.
  EXPECT_EQ(an.current.firstLine, 4);
  EXPECT_EQ(an.current.lastLine, 4);
  EXPECT_EQ(io.screensDrawn, 1);

  // A refused statement is reported with its first line; the next one is read.
  io.demandLines = {{"X = A +&"}, {"* B"}, {"STOP"}};
  ASSERT_EQ(controller.run(1), 1);
  EXPECT_EQ(words(), (std::vector<int>{308}));
  ASSERT_EQ(io.translationErrors.size(), 1u);
  EXPECT_EQ(io.translationErrors[0], (test::RecordedError{translation_message::CannotBeFollowed, 5, 0, "+*", ""}));
  EXPECT_EQ(controller.run(1), -1);  // alt-x
}

TEST(Translation, TypedLinesAreNumberedAsTheLinesKept) {
  // 5 + 71 + 3 = 79 characters. Without the refused 0 the text would read as Z = 5*10 and
  // translate to a wrong value, so the flag that the line was cut has to refuse it.
  const std::string full = "Z = 5" + std::string(71, ' ') + "*10";  // 79 characters; "0" was refused
  const TypedLine cut{full, true};
  // Also 79 characters and cut, but the $ in column 7 makes the lost part comment, so the
  // statement is complete.
  const TypedLine comment{"Z = 5 $" + std::string(72, '-'), true};
  constexpr int cannotFollow = translation_message::CannotBeFollowed;  // "(" then the statement's end
  constexpr int tooLong = translation_message::TableLengthExceeded;   // letter L: a line too long
  constexpr int delimiter = translation_message::DelimiterNotAllowed;
  const struct {
    const char* what;
    std::vector<TypedLine> lines;
    std::vector<test::RecordedError> errors;
  } cases[] = {
      {"an empty line is no line", {{"X = 1"}, {""}, {"   "}, {"Y = ("}}, {{cannotFollow, 3, 0, "(e", ""}}},
      {"nor is one that continues", {{"X = A + &"}, {""}, {"B B"}}, {{delimiter, 2, 0, "|", ""}}},
      {"a cut statement is refused",
       {{"X = 1"}, {cut}, {"Y = ("}},
       {{tooLong, 2, 0, "L", ""}, {cannotFollow, 2, 0, "(e", ""}}},
      {"and ends what it continued",
       {{"X = A + &"}, {cut}, {"Y = ("}},
       {{tooLong, 1, 0, "L", ""}, {cannotFollow, 2, 0, "(e", ""}}},
      {"a cut comment is no cut", {{comment}, {"Y = ("}}, {{cannotFollow, 2, 0, "(e", ""}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DemandBench b;
    b.io.demandLines.assign(c.lines.begin(), c.lines.end());
    // A call returns 1 for a statement that translates and passes over refused ones itself, so the
    // loop runs until the queue is empty and alt-x gives -1.
    for (int16_t status = 0; b.controller.run(status) == 1; status = 1) {
    }
    EXPECT_EQ(b.io.translationErrors, c.errors);
  }
}

TEST_F(Demand, LabelsAreDefinedOnceAndTheTableHoldsThirty) {
  ASSERT_TRUE(translate("10: STOP"));
  EXPECT_FALSE(translate("10: STOP"));
  ASSERT_EQ(io.translationErrors.size(), 1u);
  EXPECT_EQ(io.translationErrors[0],
            (test::RecordedError{translation_message::LabelMultiplyDefined, 2, 0, "", "10      "}));
  // Label 10 and L2 to L30 make thirty entries. A jump enters its label before it is defined
  // anywhere, and the refused second 10 took no entry of its own.
  for (int n = 2; n <= 30; ++n) ASSERT_TRUE(translate("GOTO L" + std::to_string(n)));
  EXPECT_FALSE(translate("GOTO L31"));
  EXPECT_EQ(io.translationErrors.back().n, translation_message::TableLengthExceeded);
  EXPECT_EQ(io.translationErrors.back().letters, "S");
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

// The order of the keywords decides between those with the same beginning: D is DISPLAY and not
// DATE, DEFINE or DO, and P is PUT and not PRINT or PAUSE. The empty word begins all of them and
// so finds the first, DISPLAY. A word longer than its keyword, like STOPS, matches nothing and
// gives 0.
TEST(Translation, KeywordAbbreviationsFindTheFirstKeywordTheyBegin) {
  const struct {
    std::string_view word;
    int16_t keyword;
  } cases[] = {
      {"", kw::Display},  {"D", kw::Display}, {"DIS", kw::Display}, {"DA", kw::Date},   {"DE", kw::Define},
      {"DO", kw::Do},     {"E", kw::Edit},    {"EDIT", kw::Edit},   {"EN", kw::End},    {"G", kw::Get},
      {"GO", kw::Goto},   {"P", kw::Put},     {"PR", kw::Print},    {"PA", kw::Pause},  {"S", kw::Stop},
      {"T", kw::Time},    {"W", kw::Write},   {"C", kw::Continue},  {"I", kw::If},      {"DISPLAYA", 0},
      {"X", 0},           {"STOPS", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(findKeywordByAbbreviation(c.word), c.keyword) << c.word;
}

}  // namespace
}  // namespace zv
