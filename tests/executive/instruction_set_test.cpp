/*
 * Checks the numbering of the executive's instruction words and the spool file that keeps text
 * lines and word records. The first tests pin literal values, because the class of a word is told
 * from its value alone: 101 is a function, 201 a method, 315 a keyword. The last test writes lines
 * and words into one spool file and reads them back by record number.
 */
#include "executive/instruction_set.h"

#include <gtest/gtest.h>

#include "executive/analysis.h"
#include "executive/executive_controller.h"
#include "executive/executive_loop.h"
#include "executive/executor.h"
#include "executive/recording_io.h"
#include "support/test_bench.h"

namespace zv {
namespace {

TEST(InstructionSet, TablesAreNumberedInOrder) {
  // Numbers start at 1, so a number finds its entry at index number - 1; an entry put in the
  // middle of a table has to renumber those after it.
  for (size_t i = 0; i < kFunctions.size(); ++i) EXPECT_EQ(kFunctions[i].number, static_cast<int16_t>(i + 1));
  for (size_t i = 0; i < kMethods.size(); ++i) EXPECT_EQ(kMethods[i].number, static_cast<int16_t>(i + 1));
  for (size_t i = 0; i < kKeywords.size(); ++i) EXPECT_EQ(kKeywords[i].number, static_cast<int16_t>(i + 1));
}

TEST(InstructionSet, OperandWordsThatFollowEachWord) {
  const struct {
    int16_t word;
    int16_t count, labels;
  } cases[] = {
      {1, 0, 0}, {7, 1, 0}, {8, 1, 0}, {10, 2, 0}, {104, 0, 0}, {203, 0, 0}, {301, 1, 0}, {308, 0, 0},
      {309, 1, 1}, {312, 3, 0}, {313, 1, 0}, {315, 3, 3}, {317, 0, 0}, {403, 0, 0}, {318, 0, 0},
  };
  for (const auto& c : cases) {
    // 315, the IF word, is followed by three operand words that are all labels; 312 also has
    // three, none of them a label.
    const OperandWords w = operandWordsAfter(c.word);
    EXPECT_EQ(w.count, c.count) << c.word;
    EXPECT_EQ(w.labels, c.labels) << c.word;
  }
}

// The words as the instruction file holds them.
TEST(InstructionSet, WordsAreBuiltAndRecognisedByTheirClass) {
  EXPECT_EQ(functionWord(fn::Abs), 101);
  EXPECT_EQ(functionWord(fn::ElementReference), 119);
  EXPECT_EQ(methodWord(method_number::Evec), 211);
  EXPECT_EQ(keywordWord(kw::If), 315);
  EXPECT_EQ(argumentCountWord(3), 403);
  EXPECT_EQ(argumentCountOf(403), 3);
  // Both sides of each range are tried: 119 and 211 are the last function and method words, 120
  // and 212 belong to neither class.
  const struct {
    int16_t word;
    bool function, method;
  } cases[] = {{100, false, false}, {101, true, false}, {119, true, false}, {120, false, false},
               {200, false, false}, {201, false, true}, {211, false, true}, {212, false, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(isFunctionWord(c.word), c.function) << c.word;
    EXPECT_EQ(isMethodWord(c.word), c.method) << c.word;
    EXPECT_EQ(isCallWord(c.word), c.function || c.method) << c.word;
  }
  EXPECT_TRUE(takesArgumentCount(functionWord(fn::Max)));
  EXPECT_FALSE(takesArgumentCount(functionWord(fn::Abs)));
  EXPECT_EQ(fileManagerMode(loop_code::Get), 1);
  EXPECT_EQ(fileManagerMode(loop_code::Put), 2);
}

TEST(InstructionSet, OperandCodes) {
  EXPECT_EQ(codeKind(constantCode(3)), 1);
  EXPECT_EQ(codeKind(scalarCode(125)), 2);
  EXPECT_EQ(codeKind(matrixCode(101)), 3);
  EXPECT_EQ(codeIndex(matrixCode(101)), 101);
  EXPECT_EQ(codeKind(315), 0);
}

TEST(SpoolFile, LinesKeepTheirLastNonBlankColumnAndWordsRoundTrip) {
  test::TempDir dir;
  SpoolFile spool;
  ASSERT_TRUE(spool.create(dir.path() / "ABC.SPL"));
  ASSERT_TRUE(spool.writeLine(1, "X = 1"));
  // The 0 lands in column 80 and the 9 in column 86: the line read back has the 0 at text[79] and
  // still reports 86.
  ASSERT_TRUE(spool.writeLine(2, std::string(79, ' ') + "0" + std::string(5, ' ') + "9"));
  SpoolWords words{};
  words[0] = -3;
  words[63] = 3001;
  ASSERT_TRUE(spool.writeWords(3, words));
  // The column is that of the statement: a comment after the first "$" does not count.
  const struct {
    std::string line;
    int16_t lastNonBlank;
  } comments[] = {
      {"X = 1   $ " + std::string(90, '-'), 5},
      {"  $ A = 1 $", 0},
      {std::string(84, 'A') + " $ " + std::string(9, '-'), 84},
  };
  for (const auto& c : comments) {
    // Each pass rewrites record 4, so the file stays four records long however many rows the table
    // has.
    ASSERT_TRUE(spool.writeLine(4, c.line));
    EXPECT_EQ(spool.readLine(4)->lastNonBlank, c.lastNonBlank) << c.line;
  }
  const auto a = spool.readLine(1);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->view(), "X = 1" + std::string(75, ' '));
  EXPECT_EQ(a->lastNonBlank, 5);
  const auto b = spool.readLine(2);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->text[79], '0');
  EXPECT_EQ(b->lastNonBlank, 86);
  EXPECT_EQ(spool.readWords(3), words);
  EXPECT_FALSE(spool.readLine(5));
  EXPECT_EQ(dir.read("ABC.SPL").size(), 4 * kSpoolRecordBytes);
}

}  // namespace
}  // namespace zv
