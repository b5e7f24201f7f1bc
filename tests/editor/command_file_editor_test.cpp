#include "editor/command_file_editor.h"

#include <gtest/gtest.h>

#include <string>

#include "executive/analysis_steps.h"
#include "platform/cp437.h"
#include "support/store_fixtures.h"
#include "support/test_bench.h"

namespace zv {
namespace {

constexpr uint8_t kNormal = 0x07;
constexpr uint8_t kReverse = 0x70;
constexpr uint8_t kHighlight = 0x0F;

// A bench on which problem ABC was started with the given command file.
void startWith(test::TestBench& t, const std::string& commandFile) {
  t.dir.write("ABC.CMD", commandFile);
  test::startProblem(t);
}

// Runs a new editor on the keys; the screen stays as the keys left it.
void runUntilKeysRunOut(test::TestBench& t, const std::string& keys) {
  t.console.keys(keys);
  EXPECT_THROW(commandFileEditor(t.wb), KeysExhausted);
}

std::string numberedLines(int from, int to) {
  std::string s;
  for (int i = from; i <= to; ++i) s += "L" + std::to_string(i) + "\n";
  return s;
}

TEST(CommandFileEditor, TheScreenAtEntryAndTheStatusColumn) {
  test::TestBench t;
  startWith(t, "A = 1\nB = 2%\n");
  runUntilKeysRunOut(t, "");
  EXPECT_EQ(t.row(0), "ABC.CMD");
  EXPECT_EQ(t.attr(0, 0), kReverse);
  EXPECT_EQ(t.row(1), "A = 1");
  EXPECT_EQ(t.row(2), "B = 2%");  // user text is drawn as it is
  EXPECT_EQ(t.console.rowText(22), std::string(80, static_cast<char>(glyph::Horizontal)));
  EXPECT_EQ(t.console.rowText(23).substr(50, 12), "INS        1");
  EXPECT_EQ(t.console.cursor().row, 1);
  EXPECT_EQ(t.console.cursor().col, 0);
  // PID.BAK is the file as it was at entry.
  EXPECT_EQ(t.dir.read("ABC.BAK"), "A = 1\nB = 2%\n");
  EXPECT_EQ(t.wb.problem.fileFlag(ProblemFile::Backup), 'Y');

  runUntilKeysRunOut(t, "<Down><Right><Right><Ins>");
  EXPECT_EQ(t.console.rowText(23).substr(50, 12), "OVER       3");
  EXPECT_EQ(t.console.cursor().row, 2);
  EXPECT_EQ(t.console.cursor().col, 2);
}

TEST(CommandFileEditor, MarkedLinesAreDrawnInTheHighlightColour) {
  test::TestBench t;
  startWith(t, "1\n2\n3\n");
  runUntilKeysRunOut(t, "<F8>");
  EXPECT_EQ(t.row(24), "Enter Second Mark");
  EXPECT_EQ(t.attr(24, 0), kReverse);
  runUntilKeysRunOut(t, "<F8><Down><F8>");
  EXPECT_EQ(t.row(24), "");
  EXPECT_EQ(t.attr(1, 0), kHighlight);
  EXPECT_EQ(t.attr(2, 79), kHighlight);
  EXPECT_EQ(t.attr(3, 0), kNormal);

  // Light blue on blue: the marked lines are light grey on blue, not blue on blue.
  t.wb.config.letterColour = 9;
  t.wb.config.backgroundColour = 1;
  runUntilKeysRunOut(t, "<F8><Down><F8>");
  EXPECT_EQ(t.attr(1, 0), makeAttribute(7, 1));
  EXPECT_EQ(t.attr(3, 0), makeAttribute(9, 1));
}

TEST(CommandFileEditor, SplitAndOneWindowAgain) {
  test::TestBench t;
  startWith(t, numberedLines(1, 25));
  runUntilKeysRunOut(t, "<C-End><Right><F2>");
  const std::string separator(80, static_cast<char>(glyph::Horizontal));
  EXPECT_EQ(t.console.rowText(11), separator);
  EXPECT_EQ(t.console.rowText(22), separator);
  EXPECT_EQ(t.row(10), "L10");
  EXPECT_EQ(t.row(12), "");
  EXPECT_EQ(t.console.cursor().row, 12);
  EXPECT_EQ(t.console.cursor().col, 0);

  // Window 1's cursor was below its half: it comes back on row 10, column 1.
  runUntilKeysRunOut(t, "<C-End><Right><F2><F1>");
  EXPECT_EQ(t.console.cursor().row, 10);
  EXPECT_EQ(t.console.cursor().col, 0);

  runUntilKeysRunOut(t, "<C-End><Right><F2><F1><alt-F1>");
  EXPECT_EQ(t.row(11), "L11");
  EXPECT_EQ(t.row(20), "L20");
  EXPECT_EQ(t.row(21), "");
  EXPECT_EQ(t.console.rowText(22), separator);
}

TEST(CommandFileEditor, LeavingAsksOnlyAfterAChange) {
  test::TestBench t;
  startWith(t, "A\nB\n   \n");
  t.console.keys("<alt-x>");
  commandFileEditor(t.wb);
  EXPECT_EQ(t.console.pendingKeys(), 0u);

  // The blank line stays one blank; the empty line made by Enter is not written.
  runUntilKeysRunOut(t, "<End><F6><Enter><alt-x>");
  EXPECT_EQ(t.row(23).substr(0, 15), "Save Changes ? ");
  t.console.keys("<End><F6><Enter><alt-x>Y<Enter>");
  commandFileEditor(t.wb);
  EXPECT_EQ(t.dir.read("ABC.CMD"), "A\nB\n \n");
  EXPECT_EQ(t.dir.read("ABC.BAK"), "A\nB\n   \n");

  // Any answer but Y leaves without saving.
  t.console.keys("XYZ<alt-x>N<Enter>");
  commandFileEditor(t.wb);
  EXPECT_EQ(t.dir.read("ABC.CMD"), "A\nB\n \n");
}

TEST(CommandFileEditor, AFileThatCannotBeWrittenKeepsTheTextChanged) {
  test::TestBench t;
  test::startProblem(t);
  std::filesystem::create_directory(t.dir.path() / "ABC.CMD");  // in the way of the rename
  runUntilKeysRunOut(t, "A<F4>");
  EXPECT_EQ(t.row(24), "ERROR 210, Cannot Write File");
  EXPECT_EQ(t.wb.problem.fileFlag(ProblemFile::Command), 'N');
  runUntilKeysRunOut(t, "A<F4><alt-x>");
  EXPECT_EQ(t.row(23).substr(0, 15), "Save Changes ? ");
  // Answering Y cannot save either: the editor stays, with the message.
  runUntilKeysRunOut(t, "A<alt-x>Y<Enter>");
  EXPECT_EQ(t.row(24), "ERROR 210, Cannot Write File");
  EXPECT_EQ(t.row(1), "A");
}

TEST(CommandFileEditor, ABackupThatCannotBeWrittenIsTold) {
  test::TestBench t;
  startWith(t, "A = 1\n");
  std::filesystem::create_directory(t.dir.path() / "ABC.BAK");  // in the way of the copy
  runUntilKeysRunOut(t, "");
  EXPECT_EQ(t.row(24), "ERROR 210, Cannot Write File");
  EXPECT_EQ(t.row(1), "A = 1");
  EXPECT_EQ(t.wb.problem.fileFlag(ProblemFile::Backup), 'N');
}

TEST(CommandFileEditor, ACommandFileThatCannotBeReadIsNeverEditedOrOverwritten) {
  test::TestBench t;
  test::startProblem(t);
  std::filesystem::create_directory(t.dir.path() / "ABC.CMD");  // there, but no readable text
  t.wb.problem.fileFlag(ProblemFile::Command) = 'Y';
  t.console.keys("");
  commandFileEditor(t.wb);  // the message, then back without a key
  EXPECT_TRUE(std::filesystem::is_directory(t.dir.path() / "ABC.CMD"));
  EXPECT_FALSE(t.dir.exists("ABC.BAK"));
  ASSERT_FALSE(t.console.screensAtSleeps().empty());
  EXPECT_EQ(MemoryConsole::rowOf(t.console.screensAtSleeps().back(), 24).substr(0, 27), "ERROR 212, Cannot Read File");
}

TEST(CommandFileEditor, AHangUpSavesAChangedText) {
  test::TestBench t;
  startWith(t, "A = 1\n");
  t.console.keys("X");
  t.console.hangUp();
  EXPECT_THROW(commandFileEditor(t.wb), ConsoleClosed);
  EXPECT_EQ(t.dir.read("ABC.CMD"), "XA = 1\n");
  EXPECT_EQ(t.dir.read("ABC.BAK"), "A = 1\n");

  // Unchanged, nothing is written.
  test::TestBench u;
  startWith(u, "A = 1\n");
  u.dir.write("ABC.CMD", "B = 2\n");  // changed behind the editor's back after start-up
  u.console.hangUp();
  EXPECT_THROW(commandFileEditor(u.wb), ConsoleClosed);
  EXPECT_EQ(u.dir.read("ABC.CMD"), "B = 2\n");
}

TEST(CommandFileEditor, AFileLongerThanTheBufferLosesNoLine) {
  test::TestBench t;
  const std::string file = numberedLines(1, 800);
  startWith(t, file);
  runUntilKeysRunOut(t, "");
  EXPECT_EQ(t.row(24), "ERROR 201, Insufficient Memory");
  EXPECT_EQ(t.dir.read("ABC.BAK"), file);

  t.console.keys("X<F4><alt-x>");
  commandFileEditor(t.wb);
  EXPECT_EQ(t.dir.read("ABC.CMD"), "X" + file);
  EXPECT_EQ(t.dir.read("ABC.BAK"), file);

  // Too many lines and a long one: both are told, the first for two seconds.
  test::TestBench u;
  startWith(u, std::string(90, 'W') + "\n" + file);
  runUntilKeysRunOut(u, "");
  ASSERT_EQ(u.console.screensAtSleeps().size(), 1u);
  const auto& first = u.console.screensAtSleeps().front();
  EXPECT_EQ(MemoryConsole::rowOf(first, 24).substr(0, 30), "ERROR 201, Insufficient Memory");
  EXPECT_EQ(MemoryConsole::rowOf(first, 1), std::string(80, 'W'));
  EXPECT_EQ(u.row(24), "ERROR 211, Long Lines Cut");
}

TEST(CommandFileEditor, ControlsTabsAndLongLines) {
  test::TestBench t;
  const std::string raw = std::string("\tA") + '\0' + "B\x01\n" + std::string(100, 'C') + "\n";
  startWith(t, raw);
  runUntilKeysRunOut(t, "");
  EXPECT_EQ(t.row(24), "ERROR 211, Long Lines Cut");
  EXPECT_EQ(t.console.rowText(1).substr(0, 5), std::string("\tA") + '\0' + "B\x01");
  EXPECT_EQ(t.console.rowText(2), std::string(80, 'C'));
  EXPECT_EQ(t.dir.read("ABC.BAK"), raw);
  t.console.keys("<F4><alt-x>");
  commandFileEditor(t.wb);
  EXPECT_EQ(t.dir.read("ABC.CMD"), std::string("\tA") + '\0' + "B\x01\n" + std::string(80, 'C') + "\n");
}

// What the editor saves is what the Analysis runs.
TEST(CommandFileEditor, AnEditedFileRunsInTheAnalysis) {
  test::TestBench t;
  test::startProblem(t);
  t.console.keys("x = 1<Enter>print x<Enter><Up><Up><F6><BS>2<F4><alt-x>");
  commandFileEditor(t.wb);
  EXPECT_EQ(t.dir.read("ABC.CMD"), "X = 2\nPRINT X\n");
  EXPECT_EQ(t.wb.problem.fileFlag(ProblemFile::Command), 'Y');

  t.console.keys("  ");  // RUN, the mode a command file starts with; a key at the end of the run
  analysisModule(t.wb);
  EXPECT_EQ(t.console.pendingKeys(), 0u);
  bool printed = false;
  for (const auto& screen : t.console.screensAtSleeps())
    for (int row = 2; row <= 21; ++row)
      printed = printed || MemoryConsole::rowOf(screen, row).substr(0, 23) == "X        =            2";
  EXPECT_TRUE(printed);
}

TEST(CommandFileEditor, EntryWritesTheMatricesInMemory) {
  test::TestBench t;
  test::startProblem(t);
  const int16_t slot = test::addMatrix(t, "A", 1, 1, {2.5});
  t.console.keys("<alt-x>");
  commandFileEditor(t.wb);
  EXPECT_EQ(t.wb.store.directory.record(slot).poolIndex, 0);
  EXPECT_TRUE(t.dir.exists(".A.ABC.work"));
}

}  // namespace
}  // namespace zv
