/*
 * Checks the screen through a console held in memory: each test builds a fresh bench, sets mode
 * fields in the workbench, draws the screen and then reads back rows, attributes, beeps and log
 * text. The fields must be set before drawScreen, because the layout follows them. Messages that
 * vanish again are examined in the copies the console takes at each sleep, since the final screen
 * no longer shows them. Rows and columns count from 0.
 */
#include "executive/executive_screen.h"
#include "executive/messages.h"

#include <gtest/gtest.h>

#include "analysis_bench.h"

namespace zv {
namespace {

using test::AnalysisBench;

const std::string kUnderscores(80, '_');

// Row 12 carries a rule in demand mode, and in run mode only when the echo is on. The rules on
// rows 1 and 22 stay in all three cases.
TEST(ExecutiveScreen, DrawsOnItsOwnPageWithTheRowsOfTheMode) {
  struct Case {
    int16_t mode, echo;
    bool row12;
  } cases[] = {{run_mode::Demand, echo_choice::No, true},
               {run_mode::Run, echo_choice::No, false},
               {run_mode::Run, echo_choice::Yes, true}};
  for (const Case& c : cases) {
    AnalysisBench b;
    b.t.wb.executive.runMode = c.mode;
    b.t.wb.executive.echoChoice = c.echo;
    b.screen.drawScreen();
    EXPECT_EQ(b.t.console.visiblePage(), 1);
    EXPECT_EQ(b.t.row(0), "Executive Controller");
    EXPECT_EQ(b.t.row(1), kUnderscores);
    EXPECT_EQ(b.t.row(12), c.row12 ? kUnderscores : "");
    EXPECT_EQ(b.t.row(22), kUnderscores);
  }
}

TEST(ExecutiveScreen, ErrorsShowFiveSecondsAreErasedAndLogged) {
  AnalysisBench b;
  ASSERT_TRUE(b.log.open(b.t.dir.path()));
  b.screen.drawScreen();
  b.screen.reportTranslationError(translation_message::ParenthesesUnbalanced, 12, 0, "", "");
  // Callers citing the shown number 103 pass 3.
  b.screen.reportExecutionError(execution_message::StackExceeded, 4);
  b.t.wb.problem.nameArgument = makeName("I");
  b.screen.reportExecutionError(execution_message::VariableBeyondOrder, 7);

  // One screen copy exists per sleep, so three reported errors give three copies, each taken while
  // its message was still up.
  const auto& sleeps = b.t.console.screensAtSleeps();
  ASSERT_EQ(sleeps.size(), 3u);
  EXPECT_EQ(MemoryConsole::rowOf(sleeps[0], 23).substr(0, 23), "*** ERROR   5 LINE  12 ");
  EXPECT_EQ(MemoryConsole::rowOf(sleeps[0], 24).substr(0, 38), "PARENTHESIS GROUPING IS NOT BALANCED  ");
  EXPECT_EQ(sleeps[0][23][0].attr, 0x70);
  EXPECT_EQ(sleeps[0][24][0].attr, 0x70);
  EXPECT_EQ(MemoryConsole::rowOf(sleeps[1], 23).substr(0, 22), "*** ERROR 103 LINE   4");
  EXPECT_EQ(MemoryConsole::rowOf(sleeps[2], 23).substr(0, 22), "*** ERROR 114 LINE   7");
  EXPECT_EQ(MemoryConsole::rowOf(sleeps[2], 24).substr(0, 45), "SCALAR VARIABLE I        EXCEEDS MATRIX ORDER");
  // Three messages of 500 hundredths each. The bench clock advances without real waiting.
  EXPECT_EQ(b.t.console.elapsedHundredths(), 1500);
  EXPECT_EQ(b.t.row(23), "");
  EXPECT_EQ(b.t.row(24), "");
  // Erasing must also restore the normal attribute, otherwise a blank bar in 0x70 would remain.
  EXPECT_EQ(b.t.attr(23, 0), 0x07);
  EXPECT_EQ(b.t.row(22), kUnderscores);

  b.log.close();
  EXPECT_EQ(b.t.dir.read("VORA.LOG"),
            "*** ERROR   5 LINE  12\nPARENTHESIS GROUPING IS NOT BALANCED\n"
            "*** ERROR 103 LINE   4\nSYSTEM ADDRESS STACK HAS BEEN EXCEEDED\n"
            "*** ERROR 114 LINE   7\nSCALAR VARIABLE I        EXCEEDS MATRIX ORDER\n");
}

TEST(ExecutiveScreen, UserTextIsDrawnVerbatim) {
  AnalysisBench b;
  b.screen.drawScreen();
  b.screen.echoSourceLine("FIRST");
  b.screen.echoSourceLine("$ 50% done" + std::string(80, 'x'));
  EXPECT_EQ(b.t.row(9), "FIRST");
  // The line has 90 characters, and the row shows 79 of them: the first 10 and 69 of the x's.
  EXPECT_EQ(b.t.row(10), "$ 50% done" + std::string(69, 'x'));
  // A translation message with a "%" letter from the statement shows it and the rest.
  b.screen.reportTranslationError(translation_message::DelimiterNotAllowed, 3, 0, "%", "");
  EXPECT_EQ(MemoryConsole::rowOf(b.t.console.screensAtSleeps()[0], 24).substr(0, 26), R"(DELIMITER "%" NOT ALLOWED )");
  EXPECT_EQ(b.t.row(24), "");
}

TEST(ExecutiveScreen, OutputScrollsTheWindowFromItsTop) {
  AnalysisBench b;
  b.t.wb.executive.windowTop = 13;
  b.screen.drawScreen();
  for (int i = 1; i <= 10; ++i) b.screen.outputLine("LINE " + std::to_string(i) + "%   ");
  EXPECT_EQ(b.t.row(21), "LINE 10");
  EXPECT_EQ(b.t.row(13), "LINE 2");
  EXPECT_EQ(b.t.row(12), kUnderscores);
}

TEST(ExecutiveScreen, DemandLinesAreReadOnRow11AndKeptUnderSave) {
  AnalysisBench b;
  b.t.wb.executive.restartChoice = restart_choice::Save;
  b.screen.drawScreen();
  // This makes 80 characters, one too many. The cut would turn *100 into *10, a different but
  // valid statement, which is why the overflow must be reported.
  const std::string statement = "Z = 5" + std::string(71, ' ') + "*100";
  const std::string comment = "Z = 5 $" + std::string(80, '-');
  b.t.console.keys("x = 2<Enter><Enter>print x<Enter>");
  b.t.console.type(statement).enter().type(comment).enter().alt('x');
  const auto text = [&b] {
    const std::optional<TypedLine> line = b.screen.readDemandLine();
    return line ? line->text + (line->overflowed ? "+" : "") : "(alt-x)";
  };
  EXPECT_EQ(text(), "X = 2");
  EXPECT_EQ(text(), "");
  EXPECT_EQ(text(), "PRINT X");
  // The window scrolled before each line; the field echoes from the column after its start.
  EXPECT_EQ(b.t.row(9), " X = 2");
  EXPECT_EQ(b.t.row(10), "");
  EXPECT_EQ(b.t.row(11), " PRINT X");
  // The line holds 79 characters; what it cannot take beeps. A statement cut so is not kept, a
  // comment cut so is.
  EXPECT_EQ(text(), statement.substr(0, 79) + "+");
  EXPECT_EQ(text(), comment.substr(0, 79) + "+");
  // The statement loses 1 of its 80 characters and the comment 8 of its 87.
  EXPECT_EQ(b.t.console.beeps(), 1 + 8);
  EXPECT_EQ(text(), "(alt-x)");
  // The empty line is not kept either, so three of the five lines read remain.
  EXPECT_EQ(b.screen.typedLines(), (std::vector<std::string>{"X = 2", "PRINT X", comment.substr(0, 79)}));
}

}  // namespace
}  // namespace zv
