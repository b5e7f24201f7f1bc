/*
 * Runs the configuration form on a memory console fed with scripted keys, then checks the drawn
 * screen, the settings left in the workbench and what a later start reads back. The keys are
 * queued before the form is called; Enter or Up ends a number, and a space pressed outside a
 * number asks to leave.
 */
#include "shell/configuration.h"

#include <gtest/gtest.h>

#include "platform/keys.h"
#include "shell/quit_module.h"
#include "support/store_fixtures.h"

namespace zv {
namespace {

TEST(Configuration, ShowsTheFiveFieldsWithTheirValues) {
  test::TestBench t;
  // No keys are queued, so the form draws itself and then throws when it asks for the first one.
  // The checks below see that first screen.
  EXPECT_THROW(configurationModule(t.wb), KeysExhausted);
  const char* rows[] = {"Configuration Menu",       "",
                        " Letter Color          7", " Background Color      0",
                        " Lines per Page       60", " Columns per Page    132",
                        " Form Feed Char.       1"};
  for (int r = 0; r < 7; ++r) EXPECT_EQ(t.row(r), rows[r]);
  EXPECT_EQ(t.attr(2, 20), 0x70);
  EXPECT_EQ(t.attr(2, 1), 0x07);
  EXPECT_EQ(t.console.cursor().row, 2);
  EXPECT_EQ(t.console.cursor().col, 20);
}

TEST(Configuration, TypedNumbersOutsideTheirRangeAreDropped) {
  struct Case {
    const char* what;
    std::string keys;
    int16_t letter, background, lines, columns;
  } cases[] = {
      {"16 refused, then 15 taken", "16<Enter><Up>15<Enter> ", 15, 0, 60, 132},
      {"9 lines refused", "<Down><Down>9<Enter> ", 7, 0, 60, 132},
      {"10 lines taken", "<Down><Down>10<Enter> ", 7, 0, 10, 132},
      {"Up ends a number and moves", "<Down><Down>59<Up>4<Enter> ", 7, 4, 59, 132},
      {"133 columns refused, 40 taken", "<Up><Up>133<Enter><Up>40<Enter> ", 7, 0, 60, 40},
      {"alt-x in a number keeps the old value", "<Enter>5<alt-x> ", 7, 0, 60, 132},
      {"alt-x leaves and keeps", "12<Enter><alt-x>", 12, 0, 60, 132},
  };
  // Enter moves on even when the number is refused, which is why a retry starts with Up: 16 is
  // dropped, the cursor goes to the background, Up returns to the letter and 15 is taken.
  for (const Case& c : cases) {
    test::TestBench t;
    t.console.keys(c.keys);
    configurationModule(t.wb);
    // Nothing pending means the form ended on the script's last key; leaving later would throw
    // KeysExhausted.
    EXPECT_EQ(t.console.pendingKeys(), 0u) << c.what;
    EXPECT_EQ(t.wb.config.letterColour, c.letter) << c.what;
    EXPECT_EQ(t.wb.config.backgroundColour, c.background) << c.what;
    EXPECT_EQ(t.wb.config.linesPerPage, c.lines) << c.what;
    EXPECT_EQ(t.wb.config.columnsPerPage, c.columns) << c.what;
  }
}

TEST(Configuration, EqualColoursCannotBeLeft) {
  test::TestBench t;
  // Letter 0 equals background 0, so the first space is refused; Up then returns to the letter
  // field, 1 is taken and the second space leaves.
  t.console.keys("0<Enter> <Up>1<Enter> ");
  configurationModule(t.wb);
  ASSERT_EQ(t.console.screensAtSleeps().size(), 1u);
  EXPECT_EQ(MemoryConsole::rowOf(t.console.screensAtSleeps()[0], 24).substr(0, 46),
            "LETTER AND BACKGROUND SHOULD NOT BE SAME COLOR");
  EXPECT_EQ(t.console.beeps(), 1);
  EXPECT_EQ(t.wb.config.letterColour, 1);
}

TEST(Configuration, FormFeedChoiceAndBorder) {
  test::TestBench t;
  // Up from the first field wraps to the last, Right picks FF, and two Enters wrap round to the
  // background, whose colour the border follows.
  t.console.keys("<Up><Right><Enter><Enter>2<Enter> ");
  configurationModule(t.wb);
  EXPECT_EQ(t.wb.problem.formFeedChar, '\f');
  EXPECT_EQ(t.wb.config.backgroundColour, 2);
  EXPECT_EQ(t.console.borderColour(), 2);
  EXPECT_EQ(t.row(6), " Form Feed Char.      FF");
  t.console.keys("<Up>x<Left> ");  // letters do nothing on the choice field
  configurationModule(t.wb);
  EXPECT_EQ(t.row(6), " Form Feed Char.       1");
  EXPECT_EQ(t.wb.problem.formFeedChar, '1');
}

TEST(Configuration, SettingsSurviveARestart) {
  test::TempDir dir;
  {
    test::TestBench t;
    t.wb.workDir = dir.path();
    test::startProblem(t);
    t.console.keys("14<Enter>1<Enter>20<Enter>80<Enter><Right> ");
    configurationModule(t.wb);
    t.console.type("n\r");
    ASSERT_TRUE(quitModule(t.wb));
  }
  test::TestBench t;
  t.wb.workDir = dir.path();
  test::startProblem(t);
  EXPECT_EQ(t.wb.config.letterColour, 14);
  EXPECT_EQ(t.wb.config.backgroundColour, 1);
  EXPECT_EQ(t.wb.config.linesPerPage, 20);
  EXPECT_EQ(t.wb.config.columnsPerPage, 80);
  EXPECT_EQ(t.wb.problem.formFeedChar, '\f');
  EXPECT_EQ(t.console.borderColour(), 1);
}

}  // namespace
}  // namespace zv
