#include <gtest/gtest.h>

#include "platform/keys.h"
#include "shell/main_program.h"
#include "shell/run_program.h"
#include "shell/start_up.h"
#include "support/test_bench.h"

namespace zv {
namespace {

constexpr uint8_t kReverse = 0x70;
constexpr uint8_t kNormal = 0x07;

class MainMenuTest : public ::testing::Test {
 protected:
  MainMenuTest() { t.wb.problem.problemId = {'A', 'B', ' '}; }
  // Runs the menu until the script runs out, leaving the screen as the user would see it.
  void runUntilKeysRunOut(int16_t choice) {
    EXPECT_THROW(mainMenu(t.wb, choice), KeysExhausted);
  }
  test::TestBench t;
};

TEST_F(MainMenuTest, ShowsTheSixChoicesWithTheFirstHighlighted) {
  runUntilKeysRunOut(1);
  EXPECT_EQ(t.row(0), " Select Main Option for Problem : AB");
  const char* texts[] = {"Display", "Edit", "File Manager", "Configuration", "Analysis", "Quit Program"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(t.row(4 + 2 * i), std::string(18, ' ') + texts[i]);
  EXPECT_EQ(t.attr(4, 18), kReverse);
  EXPECT_EQ(t.attr(4, 24), kReverse);
  EXPECT_EQ(t.attr(6, 18), kNormal);
  const std::string banner = t.row(24);
  EXPECT_EQ(banner.substr(0, 4), "    ");
  EXPECT_EQ(banner.substr(banner.size() - 16), "     Version 1.0");
}

TEST_F(MainMenuTest, KeysMoveTheHighlightOrChoose) {
  struct Case {
    const char* what;
    int16_t start;
    std::vector<int> keys;  // >= 256: an extended key (256 + scan code)
    int16_t chosen;
  } cases[] = {
      {"hot key after upper-casing", 1, {'q'}, 6},
      {"space chooses the highlighted", 3, {' '}, 3},
      {"a key that is no hot key chooses the highlighted", 2, {'x'}, 2},
      {"Enter moves down", 1, {key::Enter, ' '}, 2},
      {"Down moves down", 1, {256 + key::Down, 256 + key::Down, ' '}, 3},
      {"Up wraps to the last", 1, {256 + key::Up, ' '}, 6},
      {"Enter wraps to the first", 6, {key::Enter, ' '}, 1},
      {"alt-x is ignored", 4, {256 + key::AltX, ' '}, 4},
      {"other special keys are ignored", 2, {256 + key::PgDn, 256 + key::F1, ' '}, 2},
      {"hot key wins over the highlight", 1, {256 + key::Down, 'a'}, 5},
  };
  for (const Case& c : cases) {
    test::TestBench b;
    for (int k : c.keys) {
      if (k >= 256) b.console.press(k - 256);
      else b.console.type(std::string(1, static_cast<char>(k)));
    }
    EXPECT_EQ(mainMenu(b.wb, c.start), c.chosen) << c.what;
    EXPECT_EQ(b.console.pendingKeys(), 0u) << c.what;
  }
}

TEST_F(MainMenuTest, MovingTheHighlightRestoresTheOldEntry) {
  t.console.press(key::Down).press(key::Down);
  runUntilKeysRunOut(1);
  EXPECT_EQ(t.attr(4, 18), kNormal);
  EXPECT_EQ(t.attr(6, 18), kNormal);
  EXPECT_EQ(t.attr(8, 18), kReverse);
}

TEST_F(MainMenuTest, HelpKeyShowsTopicOneAndComesBack) {
  int topic = 0;
  t.wb.screen.onHelp = [&](int tp) { topic = tp; };
  t.console.press(key::Down).alt('h').type(" ");
  EXPECT_EQ(mainMenu(t.wb, 1), 2);
  EXPECT_EQ(topic, 1);
}

TEST(MainProgram, RunsFromProblemIdToQuit) {
  test::TestBench t;
  t.console.type("ab\r").type("c").type(" ").type("q").type("n\r");
  EXPECT_EQ(runMainProgram(t.wb), 0);
  EXPECT_EQ(t.console.pendingKeys(), 0u);
  // The run ends with a plain screen on page 0.
  EXPECT_EQ(t.console.visiblePage(), 0);
  for (int r = 0; r < 25; ++r) EXPECT_EQ(t.row(r), "");
  EXPECT_EQ(t.attr(12, 40), kNormal);
}

TEST(MainProgram, ComesBackWithTheLastChoiceHighlighted) {
  test::TestBench t;
  t.console.type("ab\r").type("c").type(" ");  // Configuration, left at once
  EXPECT_THROW(runMainProgram(t.wb), KeysExhausted);
  EXPECT_EQ(t.row(0), " Select Main Option for Problem : AB");
  EXPECT_EQ(t.attr(10, 18), kReverse);
  EXPECT_EQ(t.attr(4, 18), kNormal);
}

TEST(MainProgram, WithoutHelpFileAltHShowsNoInformation) {
  test::TestBench t;
  t.console.type("ab\r").alt('h');
  EXPECT_THROW(runMainProgram(t.wb), KeysExhausted);
  ASSERT_FALSE(t.console.screensAtSleeps().empty());
  EXPECT_EQ(MemoryConsole::rowOf(t.console.screensAtSleeps().back(), 24).substr(0, 24), "No Information Available");
  EXPECT_EQ(t.console.elapsedHundredths(), 200);
  EXPECT_EQ(t.row(24).substr(0, 4), "    ");  // the banner is back
}

TEST(MainProgram, AnalysisShowsTheSelectionAndComesBack) {
  test::TestBench t;
  t.console.keys("ab<Enter>a");
  EXPECT_THROW(runMainProgram(t.wb), KeysExhausted);
  EXPECT_EQ(t.row(0), "Executive Selection");
  // Left at once; then a DEMAND Analysis left at its first command line.
  test::TestBench u;
  u.console.keys("ab<Enter>a<alt-x>a <alt-x>");
  EXPECT_THROW(runMainProgram(u.wb), KeysExhausted);
  EXPECT_EQ(u.row(0), " Select Main Option for Problem : AB");
  EXPECT_EQ(u.console.visiblePage(), 0);
  EXPECT_FALSE(u.dir.exists("AB.SPL"));
}

TEST(MainProgram, HangUpEndsTheRunWithTheSignalStatus) {
  test::TestBench t;
  t.console.type("ab\r").hangUp();
  EXPECT_EQ(runMainProgram(t.wb), 129);
}

// Any error that escapes the run (here the script running dry, as memory running out would)
// keeps the problem as a hang-up does, and the run ends with status 1 and the error's text.
TEST(MainProgram, AnErrorEndsTheRunThroughTheKeepPath) {
  test::TestBench t;
  t.console.type("ab\r").keys("enh\r2\r2\rH ");  // a new 2 x 2 matrix H, only in memory
  std::string error;
  EXPECT_EQ(runProgram(t.wb, error), 1);
  EXPECT_NE(error.find("no keys left"), std::string::npos) << error;
  EXPECT_TRUE(t.dir.exists("AB.RST"));
  EXPECT_TRUE(t.dir.exists("H.AB"));
}

}  // namespace
}  // namespace zv
