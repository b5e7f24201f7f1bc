/*
 * Drives DEMAND sessions with SAVE from scripted keystrokes and checks which typed lines end up in
 * ABC.CMD. The selection screen has to run first, since it takes the mode and SAVE from the front
 * of the key queue; the rest of the queue feeds readDemandLine during the loop. The DemandSave
 * tests script the translation step, so nothing typed there is parsed, while the DemandSession
 * tests go through analysisModule and see real errors and printed output.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "executive/analysis_steps.h"
#include "executive/selection.h"
#include "analysis_bench.h"

namespace zv {
namespace {

using test::AnalysisBench;
using test::ScriptedSteps;

// DEMAND with SAVE, the lines read as the controller reads them: an empty line is read again,
// alt-x ends the Analysis; every statement executes at once.
void runSaveSession(AnalysisBench& b, const std::string& typed) {
  // With a command file the mode starts at RUN.
  const bool run = b.t.wb.problem.fileFlag(ProblemFile::Command) == 'Y';
  // With RUN preselected, <Left> steps back to DEMAND; <Down><Right> then turns SAVE on and the
  // blank accepts the screen. What follows the blank stays queued for the loop.
  b.t.console.keys(std::string(run ? "<Left>" : "") + "<Down><Right> " + typed);
  // A fatal assertion leaves this helper alone, so the calling test still goes on to its own
  // checks.
  ASSERT_FALSE(executiveSelection(b.an, b.log));
  ScriptedSteps steps;
  steps.onTranslate = [&b](int16_t) -> int16_t {
    for (;;) {
      const std::optional<TypedLine> line = b.screen.readDemandLine();
      if (!line) return -1;
      // Looping on an empty line keeps it from counting as a statement; returning 1 lets the loop
      // execute, -1 ends it.
      if (!line->text.empty()) return 1;
    }
  };
  runExecutiveLoop(b.an, steps);
}

TEST(DemandSave, TypedLinesReplaceTheCommandFileAndTheOldOnesAreBackedUp) {
  AnalysisBench b(std::string("OLD 1   \n\nOLD 2  \n"));
  runSaveSession(b, "x = 2<Enter><Enter>bad ((<Enter>y = 50% <Enter><alt-x>");
  // The empty line is left out, the unparsable one is saved, and the blank after 50% survives.
  EXPECT_EQ(b.t.dir.read("ABC.CMD"), "X = 2\nBAD ((\nY = 50% \n");
  // The old lines lose their trailing blanks on the way to the backup, and the empty one comes
  // back as a single blank.
  EXPECT_EQ(b.t.dir.read("ABC.BAK"), "OLD 1\n \nOLD 2\n");
  EXPECT_EQ(b.t.wb.problem.fileFlag(ProblemFile::Command), 'Y');
  EXPECT_EQ(b.t.wb.problem.fileFlag(ProblemFile::Backup), 'Y');
  EXPECT_FALSE(b.t.dir.exists("ABC.SPL"));
  EXPECT_FALSE(b.log.isOpen());
}

// Each line typed is in the command file before it runs, so that a kill cannot lose it.
TEST(DemandSave, EveryLineIsInTheCommandFileAsSoonAsItIsTyped) {
  for (const bool withCommandFile : {true, false}) {
    AnalysisBench b(withCommandFile ? std::optional<std::string>("OLD 1\n") : std::nullopt);
    b.t.console.keys(std::string(withCommandFile ? "<Left>" : "") + "<Down><Right> x = 2<Enter>print x<Enter><alt-x>");
    ASSERT_FALSE(executiveSelection(b.an, b.log));
    ScriptedSteps steps;
    std::vector<std::string> seen;
    steps.onTranslate = [&](int16_t) -> int16_t {
      if (!b.screen.readDemandLine()) return -1;
      // Reading the file here, after readDemandLine and before the statement executes, shows that
      // the read itself does the writing.
      seen.push_back(b.t.dir.read("ABC.CMD"));
      return 1;
    };
    runExecutiveLoop(b.an, steps);
    EXPECT_EQ(seen, (std::vector<std::string>{"X = 2\n", "X = 2\nPRINT X\n"})) << withCommandFile;
    EXPECT_EQ(b.t.dir.read("ABC.CMD"), "X = 2\nPRINT X\n") << withCommandFile;
  }
}

// A line that cannot be added is said once on row 24 and kept in memory; the next line that can
// be written brings the whole file up to date.
TEST(DemandSave, ALineThatCannotBeWrittenIsSaidAndWrittenWithTheNext) {
  AnalysisBench b;
  b.t.console.keys("<Down><Right> x = 1<Enter>x = 2<Enter>x = 3<Enter><alt-x>");
  ASSERT_FALSE(executiveSelection(b.an, b.log));
  // A directory in the way of the command file.
  std::filesystem::create_directory(b.t.dir.path() / "ABC.CMD");
  ScriptedSteps steps;
  int lines = 0;
  steps.onTranslate = [&](int16_t) -> int16_t {
    if (!b.screen.readDemandLine()) return -1;
    // The second line has already been read by now, so two writes have failed; the third finds the
    // way free and writes three lines from memory.
    if (++lines == 2) std::filesystem::remove(b.t.dir.path() / "ABC.CMD");
    return 1;
  };
  runExecutiveLoop(b.an, steps);
  const auto& sleeps = b.t.console.screensAtSleeps();
  ASSERT_EQ(sleeps.size(), 1u);
  EXPECT_EQ(MemoryConsole::rowOf(sleeps[0], 24).substr(0, 22), ".CMD FILE NOT WRITTEN:");
  EXPECT_EQ(b.t.dir.read("ABC.CMD"), "X = 1\nX = 2\nX = 3\n");
  EXPECT_EQ(b.t.wb.problem.fileFlag(ProblemFile::Command), 'Y');
}

// Choosing SAVE does not touch the old file; replacing it waits for a first line.
TEST(DemandSave, NoLineTypedLeavesTheCommandFileAsItWas) {
  for (const bool withCommandFile : {true, false}) {
    AnalysisBench b(withCommandFile ? std::optional<std::string>("OLD 1\n") : std::nullopt);
    runSaveSession(b, "<alt-x>");
    EXPECT_EQ(b.t.dir.exists("ABC.CMD"), withCommandFile);
    if (withCommandFile) {
      EXPECT_EQ(b.t.dir.read("ABC.CMD"), "OLD 1\n");
    }
    EXPECT_EQ(b.t.wb.problem.fileFlag(ProblemFile::Command), withCommandFile ? 'Y' : 'N');
  }
}

TEST(DemandSave, HangUpKeepsTheLinesTypedSoFar) {
  AnalysisBench b(std::string("OLD 1\n"));
  b.t.console.keys("<Left><Down><Right> x = 2<Enter>").hangUp();
  ASSERT_FALSE(executiveSelection(b.an, b.log));
  ScriptedSteps steps;
  steps.onTranslate = [&b](int16_t) -> int16_t { return b.screen.readDemandLine() ? 1 : -1; };
  // The queue runs dry at the second read, and the exception must pass through the loop with
  // ABC.SPL still removed.
  EXPECT_THROW(runExecutiveLoop(b.an, steps), ConsoleClosed);
  EXPECT_EQ(b.t.dir.read("ABC.CMD"), "X = 2\n");
  EXPECT_FALSE(b.t.dir.exists("ABC.SPL"));
}

TEST(DemandSession, AssignAndPrintAScalar) {
  test::TestBench t;
  test::startProblem(t);
  t.console.keys(" x = 2<Enter>print x<Enter><alt-x>");
  analysisModule(t.wb);
  const auto& sleeps = t.console.screensAtSleeps();
  ASSERT_FALSE(sleeps.empty());
  EXPECT_EQ(MemoryConsole::rowOf(sleeps.back(), 21).substr(0, 23), "X        =            2");
  EXPECT_EQ(t.console.visiblePage(), 0);
  EXPECT_FALSE(t.dir.exists("ABC.SPL"));
}

TEST(DemandSession, AStatementTypedPastTheLineIsRefusedAndTheLinesKeptAreTheLinesCounted) {
  test::TestBench t;
  test::startProblem(t);
  // 5 + 71 + 4 makes 80 characters where 79 fit, so the last 0 is dropped with one beep. Were the
  // cut line run, Z would become 50 instead of staying 1.
  const std::string tooLong = "z = 5" + std::string(71, ' ') + "*100";  // the line takes "...*10"
  t.console.keys("<Down><Right> z = 1<Enter>" + tooLong + "<Enter>print z<Enter><Enter>   <Enter>y = (<Enter>stop<Enter>");
  analysisModule(t.wb);
  EXPECT_EQ(t.console.beeps(), 1);
  const auto& sleeps = t.console.screensAtSleeps();
  std::vector<std::string> errors;
  for (const TextPage& page : sleeps) {
    // An error fills both rows and blank rows are skipped, so two errors give four entries.
    for (const int row : {23, 24}) {
      const std::string text = MemoryConsole::rowOf(page, row);
      if (text.find_first_not_of(' ') != std::string::npos)
        errors.push_back(text.substr(0, text.find_last_not_of(' ') + 1));
    }
  }
  EXPECT_EQ(errors,
            (std::vector<std::string>{"*** ERROR   2 LINE   2", "L-TABLE LENGTH EXCEEDED", "*** ERROR   3 LINE   4",
                                      R"(A "(" CANNOT DIRECTLY BE FOLLOWED BY A "e")"}));
  ASSERT_FALSE(sleeps.empty());
  EXPECT_EQ(MemoryConsole::rowOf(sleeps.back(), 21).substr(0, 23), "Z        =            1");
  EXPECT_EQ(t.dir.read("ABC.CMD"), "Z = 1\nPRINT Z\n   \nY = (\nSTOP\n");
}

}  // namespace
}  // namespace zv
