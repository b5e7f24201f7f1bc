/*
 * Checks the edit module through scripted keys: its NEW and CMD menu, the name prompt, and the
 * ways into the generation menu and the element editor. Tests that stop inside a screen let the
 * key script run out and inspect what is displayed, while tests of the result end the script with
 * a key that makes the module return. The store is checked next to the screen, since a new or
 * edited matrix must show up in both.
 */
#include "modules/edit_module.h"

#include <gtest/gtest.h>

#include <string>

#include "support/store_fixtures.h"
#include "support/test_bench.h"

namespace zv {
namespace {

constexpr uint8_t kNormal = 0x07;
constexpr uint8_t kReverse = 0x70;

// The exception is expected: it shows that the module was still waiting for input, and it leaves
// the prompt or screen of that moment in place.
void runUntilKeysRunOut(test::TestBench& t, const std::string& script) {
  t.console.keys(script);
  EXPECT_THROW(editModule(t.wb), KeysExhausted);
}

TEST(EditModule, EmptyDirectoryStartsInTheMenuAndNewMakesTheFirstMatrix) {
  test::TestBench t;
  test::startProblem(t);
  // With no names there is nothing for the grid to select, so the menu is active from the start
  // and alt-m has nowhere to switch to.
  runUntilKeysRunOut(t, "<alt-m>");
  EXPECT_EQ(t.row(0), "Edit Module           alt-m to change menus                            Options");
  EXPECT_EQ(t.row(1), std::string(72, ' ') + "NEW");
  EXPECT_EQ(t.row(2), std::string(72, ' ') + "CMD");
  EXPECT_EQ(t.attr(1, 72), kReverse);
  EXPECT_EQ(t.attr(2, 72), kNormal);
  EXPECT_EQ(t.console.cursor().row, 1);  // alt-m did not leave the menu
  EXPECT_EQ(t.console.cursor().col, 73);

  // Lower-case n runs NEW and h becomes the name H. Then come 3 rows, 3 columns, H for the Hilbert
  // line and a space to generate.
  runUntilKeysRunOut(t, "nh<Enter>3<Enter>3<Enter>H ");
  ASSERT_EQ(t.wb.store.state.matrixCount, 1);
  EXPECT_EQ(t.wb.store.directory.slot(1).name, makeName("H"));
  // Offset 8 is the ninth value in column order, element (3,3): 1 / (3 + 3 - 1) = 0.2.
  EXPECT_EQ(t.wb.store.pool.at(t.wb.store.directory.record(1).poolIndex + 8), 0.2);
  EXPECT_EQ(t.console.rowText(2).substr(1, 2), "H ");
  EXPECT_EQ(t.attr(2, 1), kReverse);
  EXPECT_EQ(t.console.cursor().row, 2);  // the grid is active again
  EXPECT_EQ(t.console.cursor().col, 1);
}

TEST(EditModule, TheNewMatrixBecomesTheSelection) {
  test::TestBench t;
  test::startProblem(t);
  test::addMatrix(t, "Z", 1, 1, {1.0});
  test::addMatrix(t, "A", 1, 1, {1.0});
  // No pattern letter is typed, so the space generates from the line the cursor starts on. M sorts
  // between A and Z and must be selected on row 3, although it was made last.
  runUntilKeysRunOut(t, "NM<Enter>1<Enter>1<Enter> ");
  EXPECT_EQ(t.console.rowText(2).substr(1, 2), "A ");
  EXPECT_EQ(t.console.rowText(3).substr(1, 2), "M ");
  EXPECT_EQ(t.console.rowText(4).substr(1, 2), "Z ");
  EXPECT_EQ(t.attr(3, 1), kReverse);
  EXPECT_EQ(t.attr(2, 1), kNormal);
  EXPECT_EQ(t.console.cursor().row, 3);
}

// The typed a clashes with the existing A because names are turned into capitals before they are
// looked up.
TEST(EditModule, NamesThatCannotBeUsed) {
  struct Case {
    const char* typed;
    const char* message;  // "" for none
  } cases[] = {
      {"a", "Matrix Name already exists !!"},
      {"A.B", "Invalid Matrix Name: blank, dot, slash, percent sign or control character !!"},
      {"X Y", "Invalid Matrix Name: blank, dot, slash, percent sign or control character !!"},
      {"5%", "Invalid Matrix Name: blank, dot, slash, percent sign or control character !!"},
      {"M$101", "Names beginning with M$ are kept for scratch matrices !!"},
      {"   ", ""},
  };
  for (const Case& c : cases) {
    test::TestBench t;
    test::startProblem(t);
    test::addMatrix(t, "A", 1, 1, {1.0});
    const int beeps = t.console.beeps();
    runUntilKeysRunOut(t, std::string("N") + c.typed + "<Enter>");
    const auto& shown = t.console.screensAtSleeps();
    if (*c.message == '\0') {
      EXPECT_TRUE(shown.empty()) << c.typed;
    } else {
      ASSERT_EQ(shown.size(), 1u) << c.typed;
      // One character more than the message is compared, so that longer text with the same
      // beginning would fail.
      EXPECT_EQ(MemoryConsole::rowOf(shown[0], 24).substr(0, std::string(c.message).size() + 1),
                std::string(c.message) + " ")
          << c.typed;
      EXPECT_EQ(shown[0][24][0].attr, kReverse) << c.typed;
      EXPECT_EQ(t.console.elapsedHundredths(), 200) << c.typed;
    }
    // The name is asked for again, with a beep.
    EXPECT_EQ(t.row(24), "Enter the Matrix Name :") << c.typed;
    // One beep for each time the prompt is shown. The blank name proves it: it gives two beeps
    // without any message.
    EXPECT_EQ(t.console.beeps() - beeps, 2) << c.typed;
    EXPECT_EQ(t.wb.store.state.matrixCount, 1) << c.typed;
  }
}

TEST(EditModule, LongNamesAreCut) {
  test::TestBench t;
  test::startProblem(t);
  runUntilKeysRunOut(t, "Nlongername<Enter>");
  // The ten letters are cut to eight and capitalised, and the run stops at the row count on the
  // generation screen.
  EXPECT_EQ(t.row(2), "     Matrix: LONGERNA");
}

TEST(EditModule, AbortedNamePromptKeepsTheSelection) {
  test::TestBench t;
  test::startProblem(t);
  test::addMatrix(t, "A", 1, 1, {1.0});
  test::addMatrix(t, "B", 1, 1, {1.0});
  // Here alt-x leaves the prompt but not the module, which goes on to ask for another key.
  runUntilKeysRunOut(t, "<Down>N<alt-x>");
  EXPECT_EQ(t.row(24), "");
  EXPECT_EQ(t.attr(3, 1), kReverse);
  EXPECT_EQ(t.console.cursor().row, 3);
}

// In a menu of two items, two Ups come back to NEW. The x then runs it, the first alt-x leaves the
// name prompt and the second leaves the module.
TEST(EditModule, Outcomes) {
  struct Case {
    const char* keys;
    EditOutcome outcome;
  } cases[] = {
      {"<alt-x>", EditOutcome::BackToMenu},
      {"c", EditOutcome::EditCommandFile},
      {"<alt-m><Down> ", EditOutcome::EditCommandFile},
      {"<alt-m><Up><Up>x<alt-x><alt-x>", EditOutcome::BackToMenu},  // NEW, then leaving its prompt
  };
  for (const Case& c : cases) {
    test::TestBench t;
    test::startProblem(t);
    test::addMatrix(t, "A", 1, 1, {1.0});
    t.console.keys(c.keys);
    EXPECT_EQ(editModule(t.wb), c.outcome) << c.keys;
    // Nothing may be left in the queue, or the module returned before the key that was meant to
    // end it.
    EXPECT_EQ(t.console.pendingKeys(), 0u) << c.keys;
  }
}

TEST(EditModule, ANameOpensTheElementEditor) {
  test::TestBench t;
  test::startProblem(t);
  test::addMatrix(t, "A", 1, 1, {1.0});
  test::addMatrix(t, "B", 2, 1, {1.0, 2.0});
  runUntilKeysRunOut(t, "<Down> ");
  EXPECT_EQ(t.row(0).substr(0, 12), "MATRIX : B  ");
  EXPECT_EQ(t.row(23), "FACTOR =  1.0000E+00");

  runUntilKeysRunOut(t, "<Down> <Down>5<Enter><alt-x>");
  // B was added second and so has slot 2; offset 1 is its element (2,1), reached by the Down
  // inside the editor.
  EXPECT_EQ(t.wb.store.pool.at(t.wb.store.directory.record(2).poolIndex + 1), 5.0);
  EXPECT_EQ(t.row(0).substr(0, 11), "Edit Module");
  EXPECT_EQ(t.attr(3, 1), kReverse);  // B is still selected
}

}  // namespace
}  // namespace zv
