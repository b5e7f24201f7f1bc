// A command file translated as a whole in RUN mode: statements stored in the instruction file,
// labels settled by the label pass, every refusal reported.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "executive/executive_controller.h"
#include "executive/messages.h"
#include "executive/recording_io.h"
#include "support/store_fixtures.h"

namespace zv {
namespace {

// A command file as the controller finds it in RUN mode: lines already in the spool file, their
// count in the executive state, and an empty instruction file. The members are declared in the
// order they depend on each other, since the analysis refers to the bench and the io, and the
// controller to the analysis.
struct RunBench {
  explicit RunBench(const std::vector<std::string>& lines) {
    test::startProblem(t);
    test::addMatrix(t, "A", 1, 1, {-0.5});
    EXPECT_TRUE(an.spool.create(t.dir.path() / "ABC.SPL"));
    // Spool lines are numbered from 1, and the line numbers in instructions and errors refer to
    // this numbering.
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_TRUE(an.spool.writeLine(static_cast<int64_t>(i + 1), lines[i]));
    t.wb.executive.spoolLineCount = static_cast<int16_t>(lines.size());
    t.wb.executive.runMode = run_mode::Run;
    EXPECT_TRUE(an.paging.create(t.dir.path() / "ABC.INS"));
    // Storing number 0 starts the instruction file empty, before the controller stores the first
    // statement.
    EXPECT_TRUE(an.paging.storeInstruction(0, an.current, io, 0));
  }
  // Gives 1 when the whole file was translated and -1 when anything in it was refused.
  int16_t translate() { return controller.run(0); }
  Instruction fetch(int16_t k) {
    Instruction ins;
    EXPECT_TRUE(an.paging.fetchInstruction(k, ins, io));
    return ins;
  }
  // Cuts the fixed word array down to the words in use, so that a failed comparison prints only
  // the instruction itself.
  static std::vector<int> words(const Instruction& ins) {
    return std::vector<int>(ins.words.begin(), ins.words.begin() + ins.wordCount);
  }

  test::TestBench t;
  test::RecordingIo io;
  Analysis an{t.wb, io};
  ExecutiveController controller{an};
};

TEST(RunTranslation, ForwardLabelsIfsAndContinuedLinesAreStored) {
  RunBench run({
      "      X = 1                     $ the counter",  // 1
      "10:   X = X + 1",                                // 2
      "      IF(X - 3) 10, 20, &",                      // 3
      "",                                               // 4: after it the statement starts on 5
      "      20",                                       // 5
      "$ a comment line",                               // 6
      "20:   PRINT X",                                  // 7
      "      GOTO 30",                                  // 8
      "      GOTO 30",                                  // 9
      "30:   IF(A) 10, 20, 20 &",                       // 10: the file ends after "&"
  });
  ASSERT_EQ(run.translate(), 1);
  EXPECT_TRUE(run.io.translationErrors.empty());
  ASSERT_EQ(run.an.paging.instructionsStored(), 7);
  const int X = 2001, A = 3001, K1 = 1001, K3 = 1002;
  // Jump targets are instruction numbers, not labels or lines. Label 10 stands on the 2nd
  // statement, 20 on the 4th and 30 on the 7th, so IF(X - 3) 10, 20, 20 ends in 315, 2, 4, 4 and
  // both GOTO 30 become 309, 7.
  const struct {
    std::vector<int> words;
    int16_t first, last;
  } expected[] = {
      {{7, K1, 8, X}, 1, 1},
      {{7, X, 7, K1, 1, 8, X}, 2, 2},
      {{7, X, 7, K3, 2, 315, 2, 4, 4}, 5, 5},
      {{307, X}, 7, 7},
      {{309, 7}, 8, 8},
      {{309, 7}, 9, 9},
      {{7, A, 315, 2, 4, 4}, 10, 10},
  };
  for (int16_t k = 1; k <= 7; ++k) {
    SCOPED_TRACE(k);
    const Instruction ins = run.fetch(k);
    EXPECT_EQ(RunBench::words(ins), expected[k - 1].words);
    EXPECT_EQ(ins.firstLine, expected[k - 1].first);
    EXPECT_EQ(ins.lastLine, expected[k - 1].last);
  }
}

TEST(RunTranslation, EveryRefusalIsReportedAndNothingRuns) {
  RunBench run({
      "X = A B",
      "10: GOTO 10",
      "GOTO NOWHERE",
      "STOP",
  });
  EXPECT_EQ(run.translate(), -1);
  // A statement failed: the label pass is skipped, so neither 10 nor NOWHERE is reported.
  ASSERT_EQ(run.io.translationErrors.size(), 1u);
  EXPECT_EQ(run.io.translationErrors[0],
            (test::RecordedError{translation_message::DelimiterNotAllowed, 1, 0, "|", ""}));
}

TEST(RunTranslation, TheLabelPassRefusesUndefinedLabelsAndSelfJumps) {
  {
    RunBench run({"GOTO NOWHERE", "STOP"});
    EXPECT_EQ(run.translate(), -1);
    ASSERT_EQ(run.io.translationErrors.size(), 1u);
    EXPECT_EQ(run.io.translationErrors[0],
              (test::RecordedError{translation_message::LabelNotDefined, 0, 0, "", "NOWHERE "}));
  }
  {
    // A jump to the statement's own label is refused in either form, as a GOTO and as any one of
    // the targets of an IF; here it is the third. Both are reported, so the label pass goes on
    // after its first refusal.
    RunBench run({"STOP", "10: GOTO 10", "20: IF(A) 30, 30, 20", "30: STOP"});
    EXPECT_EQ(run.translate(), -1);
    ASSERT_EQ(run.io.translationErrors.size(), 2u);
    EXPECT_EQ(run.io.translationErrors[0],
              (test::RecordedError{translation_message::LabelUsedAndDefined, 2, 0, "", "10      "}));
    EXPECT_EQ(run.io.translationErrors[1],
              (test::RecordedError{translation_message::LabelUsedAndDefined, 3, 0, "", "20      "}));
  }
}

TEST(RunTranslation, ADefineDimensionIsNeverTakenForAJump) {
  // The dimension 315 equals the word that begins the jumps of an IF. A label pass that looked for
  // 315 anywhere in an instruction would take the 1 behind it for a target and change it, while
  // the GOTO before it must still be settled to instruction 3.
  RunBench run({"GOTO 10", "DEFINE Q, 315, 1", "10: STOP"});
  ASSERT_EQ(run.translate(), 1);
  EXPECT_EQ(RunBench::words(run.fetch(1)), (std::vector<int>{309, 3}));
  EXPECT_EQ(RunBench::words(run.fetch(2)), (std::vector<int>{312, 3002, 315, 1}));
}

TEST(RunTranslation, StatementTextPastColumn79IsRefusedAndCommentsMayRunOn) {
  // Puts rest at the given column, counted from 1, by padding the text with blanks: at("X = A +
  // 1", 80, "0") leaves the 0 in column 80.
  const auto at = [](std::string text, size_t column, std::string_view rest) {
    text.resize(column - 1, ' ');
    return text + std::string(rest);
  };
  RunBench run({
      "STOP",                                                    // 1
      at("X = A + 1", 80, "0"),                                  // 2: X = A + 10
      std::string(85, ' ') + "STOP",                             // 3
      "$ " + std::string(90, '-'),                               // 4
      at("X = A + 1", 40, "$ " + std::string(60, '-')),          // 5
      std::string(74, ' ') + "S = 1 $ " + std::string(20, '-'),  // 6: the statement ends in column 79
      at("X = A + 1", 80, "0 $ a comment"),                      // 7
      at("X = A + &", 60, "$" + std::string(30, '-')),           // 8
      at("1", 82, "2"),                                          // 9: continues 8 with text in column 82
  });
  EXPECT_EQ(run.translate(), -1);
  std::vector<int16_t> refused;
  for (const test::RecordedError& e : run.io.translationErrors) {
    EXPECT_EQ(e.letters, "L");
    refused.push_back(e.line);
  }
  EXPECT_EQ(refused, (std::vector<int16_t>{2, 3, 7, 8}));
}

TEST(RunTranslation, AStatementContinuedOverABlankLineStartsAfterIt) {
  RunBench run({"Y = 1 + &", "", "2 + 3 3", "Z = &", "   ", "$ comment"});
  EXPECT_EQ(run.translate(), -1);
  ASSERT_EQ(run.io.translationErrors.size(), 2u);
  EXPECT_EQ(run.io.translationErrors[0],
            (test::RecordedError{translation_message::DelimiterNotAllowed, 3, 0, "|", ""}));
  // A comment line after the continuation ends the statement with what was gathered.
  EXPECT_EQ(run.io.translationErrors[1], (test::RecordedError{translation_message::CannotBeFollowed, 6, 0, "se", ""}));
}

TEST(RunTranslation, The161stInstructionEndsTheTranslationWithOneMessage) {
  // Thousands of lines follow the one that no longer fits, so a translation that carried on would
  // report them as well.
  RunBench run(std::vector<std::string>(10000, "STOP"));
  EXPECT_EQ(run.translate(), -1);
  ASSERT_EQ(run.io.translationErrors.size(), 1u);
  EXPECT_EQ(run.io.translationErrors[0],
            (test::RecordedError{translation_message::TableLengthExceeded, 161, 0, "A", ""}));
  EXPECT_EQ(run.an.paging.instructionsStored(), 160);
  EXPECT_EQ(RunBench::words(run.fetch(160)), (std::vector<int>{308}));
}

TEST(RunTranslation, BlankFilesStoreNothing) {
  RunBench run({"", "   ", "$ nothing"});
  // Blank and comment lines make no instruction, and a file with nothing else still counts as
  // translated.
  EXPECT_EQ(run.translate(), 1);
  EXPECT_EQ(run.an.paging.instructionsStored(), 0);
  EXPECT_TRUE(run.io.translationErrors.empty());
}

}  // namespace
}  // namespace zv
