/*
 * Plays key strokes into the Executive Selection screen on an in-memory console and checks the
 * screen, the executive state and the files left in the problem's directory. executiveSelection
 * returns true when the Analysis is not to go on, after alt-x or when its spool file cannot be
 * made, and false once the choices are accepted with the space key and the work files are open.
 * Messages disappear again after a pause, so the tests read them from the screens kept at each
 * sleep. Failures of the disk are brought about by directories that bear the names of the files.
 */
#include "executive/selection.h"
#include "executive/messages.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "analysis_bench.h"

namespace zv {
namespace {

using test::AnalysisBench;

// A field's row: its label at column 5, its value at column 20.
std::string fieldRow(const std::string& label, const std::string& value) {
  // Five blanks and a label padded to 15 columns put the value at column 20. The label may have at
  // most 15 characters, because the count of blanks is unsigned and would wrap.
  return "     " + label + std::string(15 - label.size(), ' ') + value;
}

TEST(ExecutiveSelection, ScreenDefaultsAndAltX) {
  AnalysisBench b;
  b.t.console.keys("<alt-x>");
  EXPECT_TRUE(executiveSelection(b.an, b.log));
  EXPECT_EQ(b.t.row(0), "Executive Selection");
  EXPECT_EQ(b.t.row(2), fieldRow("Mode", "DEMAND"));
  EXPECT_EQ(b.t.row(4), fieldRow("Restart", "SCRATCH"));
  EXPECT_EQ(b.t.row(6), fieldRow("Echo", "NO"));
  EXPECT_EQ(b.t.row(22), "File Status:   .CMD   NULL    .BAK   NULL");
  // Attribute 0x70 is reverse video and 0x07 plain text.
  for (int row : {2, 4, 6}) EXPECT_EQ(b.t.attr(row, 20), 0x70) << row;
  // Columns 20 and 35 are blanks in front of the two NULL words, which begin at columns 22 and 37:
  // the highlighted fields start to the left of their text.
  EXPECT_EQ(b.t.attr(22, 20), 0x70);
  EXPECT_EQ(b.t.attr(22, 35), 0x70);
  EXPECT_EQ(b.t.attr(22, 0), 0x07);
  // Nothing is opened when the user leaves.
  EXPECT_FALSE(b.t.dir.exists("ABC.SPL"));
  EXPECT_FALSE(b.t.dir.exists("VORA.LOG"));
}

// The modes follow each other as DEMAND, RUN, STEP and both ends wrap, as do the fields from Mode
// up to Echo. RUN is offered first when there is a command file, DEMAND otherwise. DEMAND forces
// Echo to NO and STEP forces it to YES. Restart is SCRATCH again in STEP even after SAVE was
// chosen, as the sixth case shows. The output window has 19 lines from row 2 only for a RUN
// without echo, and 9 lines from row 13 in the other cases.
TEST(ExecutiveSelection, KeysWrapAroundAndTheModeForcesChoices) {
  struct Case {
    bool withCommandFile;
    const char* keys;
    int16_t mode, restart, echo, windowTop, windowLines;
    const char* echoShown;  // the screen keeps what was chosen, not what was forced
  } cases[] = {
      {false, " ", run_mode::Demand, restart_choice::Scratch, echo_choice::No, 13, 9, "NO"},
      {false, "<Down><Right> ", run_mode::Demand, restart_choice::Save, echo_choice::No, 13, 9, "NO"},
      {false, "<Enter><Enter><Left> ", run_mode::Demand, restart_choice::Scratch, echo_choice::No, 13, 9, "YES"},
      {true, " ", run_mode::Run, restart_choice::Scratch, echo_choice::No, 2, 19, "NO"},
      {true, "<Up><Right> ", run_mode::Run, restart_choice::Scratch, echo_choice::Yes, 13, 9, "YES"},
      {true, "<Down><Left><Up><Right> ", run_mode::Step, restart_choice::Scratch, echo_choice::Yes, 13, 9, "NO"},
      {true, "<Right><Right><Right> ", run_mode::Run, restart_choice::Scratch, echo_choice::No, 2, 19, "NO"},
      {true, "<Left><Left> ", run_mode::Step, restart_choice::Scratch, echo_choice::Yes, 13, 9, "NO"},
      {true, "x<F1><Home> ", run_mode::Run, restart_choice::Scratch, echo_choice::No, 2, 19, "NO"},
  };
  for (const Case& c : cases) {
    AnalysisBench b(c.withCommandFile ? std::optional<std::string>("X = 1\n") : std::nullopt);
    b.t.console.keys(c.keys);
    ASSERT_FALSE(executiveSelection(b.an, b.log)) << c.keys;
    const ExecutiveState& ex = b.t.wb.executive;
    EXPECT_EQ(ex.runMode, c.mode) << c.keys;
    EXPECT_EQ(ex.restartChoice, c.restart) << c.keys;
    EXPECT_EQ(ex.echoChoice, c.echo) << c.keys;
    EXPECT_EQ(ex.windowTop, c.windowTop) << c.keys;
    EXPECT_EQ(ex.windowLines, c.windowLines) << c.keys;
    EXPECT_EQ(b.t.row(6), fieldRow("Echo", c.echoShown)) << c.keys;
    EXPECT_TRUE(b.t.dir.exists("ABC.SPL")) << c.keys;
    // DEMAND stores no instructions on file, so only RUN and STEP make the instruction file.
    EXPECT_EQ(b.t.dir.exists("ABC.INS"), c.mode != run_mode::Demand) << c.keys;
    EXPECT_TRUE(b.t.dir.exists("VORA.LOG")) << c.keys;
  }
}

TEST(ExecutiveSelection, RunWithoutCommandFileIsRefusedAndTheKeysGoOn) {
  AnalysisBench b;
  // Right moves from DEMAND to RUN, the space tries to accept it, and alt-x is read only after the
  // refusal, which proves that the screen is still taking keys.
  b.t.console.keys("<Right> <alt-x>");
  EXPECT_TRUE(executiveSelection(b.an, b.log));
  ASSERT_EQ(b.t.console.screensAtSleeps().size(), 1u);
  const TextPage& during = b.t.console.screensAtSleeps()[0];
  EXPECT_EQ(MemoryConsole::rowOf(during, 24).substr(0, 51), ".CMD FILE DOES NOT EXIST, DEMAND MODE ONLY POSSIBLE");
  EXPECT_EQ(during[24][0].attr, 0x70);
  // The message stays for five seconds, counted in hundredths, and row 24 is blank afterwards.
  EXPECT_EQ(b.t.console.elapsedHundredths(), 500);
  EXPECT_EQ(b.t.row(24), "");
  EXPECT_EQ(b.t.row(2), fieldRow("Mode", "RUN"));
  EXPECT_FALSE(b.t.dir.exists("ABC.SPL"));
  EXPECT_FALSE(b.t.dir.exists("ABC.INS"));
}

TEST(ExecutiveSelection, CommandFlagWithoutItsFileCountsAsMissing) {
  AnalysisBench b(std::string("X = 1\n"));
  // The problem's flag still says that there is a command file. The selection has to look at the
  // disk and set the flag to N, so that the status line and the refusal agree with it.
  std::filesystem::remove(b.t.dir.path() / "ABC.CMD");
  b.t.console.keys("<Right> <alt-x>");
  EXPECT_TRUE(executiveSelection(b.an, b.log));
  EXPECT_EQ(b.t.wb.problem.fileFlag(ProblemFile::Command), 'N');
  EXPECT_EQ(b.t.row(22), "File Status:   .CMD   NULL    .BAK   NULL");
  ASSERT_EQ(b.t.console.screensAtSleeps().size(), 1u);
  EXPECT_EQ(MemoryConsole::rowOf(b.t.console.screensAtSleeps()[0], 24).substr(0, 25), ".CMD FILE DOES NOT EXIST,");
}

TEST(ExecutiveSelection, RunCopiesEveryCommandLineWhateverItHolds) {
  // 5 + 90 + 3 = 98 characters, more than the 80 that a spool line keeps. The text is cut, but
  // lastNonBlank still says 98, so it can be told later that something stood beyond the cut.
  const std::string longLine = "A = 1" + std::string(90, ' ') + "+ 2";
  // Eleven characters with a tab, a zero byte and bytes above 127. The zero byte is added as a
  // separate character, since a string literal would end at it when made into a std::string.
  const std::string controls = std::string("B = 2 \t\x01") + '\0' + "\xff\xfe";
  AnalysisBench b("X = 1   \n\n" + longLine + "\r\n" + controls + "\n   \nLAST");
  b.t.dir.write("ABC.SPL", std::string(1000, 'j'));  // left over from a crash
  b.t.dir.write("VORA.LOG", std::string(300, 'o') + "\n");
  b.t.console.keys(" ");
  ASSERT_FALSE(executiveSelection(b.an, b.log));
  ASSERT_EQ(b.t.wb.executive.spoolLineCount, 6);
  struct Expected {
    std::string text;
    int16_t lastNonBlank;
  } expected[] = {{"X = 1", 5}, {"", 0}, {"A = 1", 98}, {controls, 11}, {"", 0}, {"LAST", 4}};
  for (int k = 1; k <= 6; ++k) {
    const std::optional<SpoolLine> line = b.an.spool.readLine(k);
    ASSERT_TRUE(line) << k;
    const Expected& e = expected[k - 1];
    EXPECT_EQ(std::string(line->view()), e.text + std::string(80 - e.text.size(), ' ')) << k;
    EXPECT_EQ(line->lastNonBlank, e.lastNonBlank) << k;
  }
  // Nothing of the old spool file may show up as a seventh line.
  EXPECT_FALSE(b.an.spool.readLine(7));
  b.log.close();
  EXPECT_EQ(b.t.dir.read("VORA.LOG"), "");
  EXPECT_EQ(b.t.dir.read("ABC.CMD").substr(0, 8), "X = 1   ");
}

TEST(ExecutiveSelection, SaveBacksUpTheOldLinesWithoutTrailingBlanks) {
  AnalysisBench b(std::string("OLD 1   \n    \nOLD 2\n"));
  // Left goes from RUN to DEMAND, Down to the Restart field and Right from SCRATCH to SAVE.
  b.t.console.keys("<Left><Down><Right> ");
  ASSERT_FALSE(executiveSelection(b.an, b.log));
  // A line of blanks is kept as a single blank, while the other lines lose their trailing blanks
  // altogether.
  EXPECT_EQ(b.t.dir.read("ABC.BAK"), "OLD 1\n \nOLD 2\n");
  EXPECT_EQ(b.t.wb.problem.fileFlag(ProblemFile::Backup), 'Y');
  // The command file itself is left as it is until the Analysis ends.
  EXPECT_EQ(b.t.dir.read("ABC.CMD"), "OLD 1   \n    \nOLD 2\n");
  EXPECT_EQ(b.t.wb.executive.spoolLineCount, 0);
}

TEST(ExecutiveSelection, LogThatCannotBeOpenedIsToldOnceAndDoesNotStopTheAnalysis) {
  AnalysisBench b;
  std::filesystem::create_directory(b.t.dir.path() / "VORA.LOG");
  b.t.console.keys(" ");
  ASSERT_FALSE(executiveSelection(b.an, b.log));
  EXPECT_FALSE(b.log.isOpen());
  // A message that would normally be logged as well. The second sleep must show this error and not
  // the log failure again.
  b.screen.reportTranslationError(translation_message::ParenthesesUnbalanced, 1, 0, "", "");
  const auto& shown = b.t.console.screensAtSleeps();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(MemoryConsole::rowOf(shown[0], 24).substr(0, 35), "Cannot write VORA.LOG: Is a directo");
  EXPECT_EQ(MemoryConsole::rowOf(shown[1], 23).substr(0, 9), "*** ERROR");
  EXPECT_TRUE(b.t.dir.exists("ABC.SPL"));
}

TEST(ExecutiveSelection, UnreadableCommandFileIsReportedAndTheKeysGoOn) {
  AnalysisBench b;
  // A directory passes the test for existence but cannot be read as a file, which gives a message
  // other than that of a missing one.
  std::filesystem::create_directory(b.t.dir.path() / "ABC.CMD");
  b.t.wb.problem.fileFlag(ProblemFile::Command) = 'Y';
  b.t.console.keys(" <alt-x>");
  EXPECT_TRUE(executiveSelection(b.an, b.log));
  ASSERT_EQ(b.t.console.screensAtSleeps().size(), 1u);
  EXPECT_EQ(MemoryConsole::rowOf(b.t.console.screensAtSleeps()[0], 24).substr(0, 25), ".CMD FILE CANNOT BE READ:");
  EXPECT_FALSE(b.t.dir.exists("ABC.SPL"));
}

TEST(ExecutiveSelection, SpoolFileThatCannotBeMadeStopsTheAnalysis) {
  AnalysisBench b;
  std::filesystem::create_directory(b.t.dir.path() / "ABC.SPL");
  b.t.console.keys(" ");
  // No alt-x is in the keys: the failure alone ends the selection. It comes before the log is
  // opened, so there is no log file either.
  EXPECT_TRUE(executiveSelection(b.an, b.log));
  ASSERT_EQ(b.t.console.screensAtSleeps().size(), 1u);
  EXPECT_EQ(MemoryConsole::rowOf(b.t.console.screensAtSleeps()[0], 24).substr(0, 33), ".SPL WORK FILE CANNOT BE CREATED:");
  EXPECT_TRUE(std::filesystem::is_directory(b.t.dir.path() / "ABC.SPL"));
  EXPECT_FALSE(b.t.dir.exists("VORA.LOG"));
}

}  // namespace
}  // namespace zv
