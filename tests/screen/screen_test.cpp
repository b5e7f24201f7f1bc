/*
 * Drives Screen on a console held in memory. Keys are queued first, then one Screen call consumes
 * them, and the test compares the rows, attributes, beeps and clock that result. Rows and columns
 * count from 0, on a page of 25 by 80, and a row read through the bench comes without its trailing
 * blanks. Screen remembers the widths of the last text and of the widest field between calls, so
 * the order of calls within a test matters.
 */
#include "screen/screen.h"

#include <gtest/gtest.h>

#include "platform/keys.h"
#include "support/test_bench.h"

namespace zv {
namespace {

// The references point into the bench, so t has to stay declared before them. Each test gets a
// fixture of its own, and no keys or widths carry over.
class ScreenTest : public ::testing::Test {
 protected:
  test::TestBench t;
  Screen& s = t.wb.screen;
  MemoryConsole& con = t.console;
  // The background is the high half of the byte and the letter the low half: 7 on 0 is 0x07, 0 on
  // 7 is 0x70.
  static constexpr uint8_t kNormal = 0x07;
  static constexpr uint8_t kReverse = 0x70;
};

TEST_F(ScreenTest, ShowTextRemembersItsWidthForErasing) {
  // The first argument chooses the width: 0 draws up to the percent sign, -1 repeats the character
  // over the remembered width, and a positive number repeats it that often. The 13 letters are
  // remembered as 14, so the erasing below covers columns 65 to 78.
  s.showText(0, 24, 65, 0, 7, "INVALID INPUT%ignored");
  EXPECT_EQ(t.row(24), std::string(65, ' ') + "INVALID INPUT");
  EXPECT_EQ(s.lastTextWidth, 14);
  EXPECT_EQ(t.attr(24, 65), kReverse);
  s.showText(-1, 24, 65, 7, 0, " ");
  EXPECT_EQ(t.row(24), "");
  EXPECT_EQ(t.attr(24, 78), kNormal);  // 14 cells: the text and one more
  s.showText(3, 2, 10, 7, 0, "x");
  EXPECT_EQ(t.row(2), std::string(10, ' ') + "xxx");
}

TEST_F(ScreenTest, TextIsCutAtTheRightEdge) {
  s.showText(0, 1, 75, 7, 0, "abcdefgh%");
  EXPECT_EQ(t.row(1), std::string(75, ' ') + "abcde");
}

TEST_F(ScreenTest, UserTextIsDrawnVerbatimPercentIncluded) {
  s.showText(0, 3, 0, 7, 0, "stale stale stale stale%");
  // Ten characters from column 2 cover columns 2 to 11 and leave the old text on both sides.
  s.showVerbatim(3, 2, "$ 50% done", 7, 0);
  EXPECT_EQ(t.row(3), "st$ 50% donestale stale");
  s.showVerbatim(4, 76, "abcdefgh", 7, 0);
  EXPECT_EQ(t.row(4), std::string(76, ' ') + "abcd");
}

TEST_F(ScreenTest, CursorOutOfRangeIsReportedOnRow23) {
  EXPECT_FALSE(s.setCursor(25, 0));
  EXPECT_EQ(t.row(23), "      row out of range");
  // The refused call leaves the cursor behind its message: column 6, 16 letters and one more cell
  // make 23.
  EXPECT_EQ(s.getCursor().row, 23);
  EXPECT_EQ(s.getCursor().col, 23);
  EXPECT_FALSE(s.setCursor(0, 80));
  EXPECT_EQ(t.row(23), "      column out of range");
  EXPECT_TRUE(s.setCursor(24, 79));
}

TEST_F(ScreenTest, ScrollWindowMovesOnlyTheWindow) {
  for (int r = 0; r < 5; ++r) s.showText(0, r, 0, 7, 0, std::string(6, static_cast<char>('a' + r)) + "%");
  // Columns 1 to 3 of rows 1 to 3 move up one line: row 1 takes ccc from row 2, and the freed
  // cells of row 3 get the given colours, 7 on 1.
  s.scrollWindow(1, 1, 7, 1, 1, 1, 3, 3);
  EXPECT_EQ(t.row(0), "aaaaaa");
  EXPECT_EQ(t.row(1), "bcccbb");
  EXPECT_EQ(t.row(2), "cdddcc");
  EXPECT_EQ(t.row(3), "d   dd");
  EXPECT_EQ(t.attr(3, 1), 0x17);
  // This one moves columns 0 to 2 down two lines, so row 2 takes the aaa of row 0.
  s.scrollWindow(2, 2, 7, 0, 0, 0, 4, 2);
  EXPECT_EQ(t.row(0), "   aaa");
  EXPECT_EQ(t.row(2), "aaadcc");
  EXPECT_EQ(t.row(4), "cddeee");
  s.scrollWindow(0, 0, 7, 0, 0, 0, 4, 79);
  EXPECT_EQ(t.row(4), "");
}

TEST_F(ScreenTest, ReadKeyOutcomes) {
  int helpShown = 0;
  int captures = 0;
  s.onHelp = [&](int topic) { helpShown = topic; };
  s.onCapture = [&] { ++captures; };
  con.type("a").enter().press(key::Down).alt('x').type("\b\t\x1b");
  con.alt('h').type("b");          // topic 0: swallowed
  con.alt('z').type("c");          // capture off: swallowed
  struct Expect {
    KeyOutcome outcome;
    int code;
  } expected[] = {{KeyOutcome::Character, 'A'}, {KeyOutcome::Special, 13}, {KeyOutcome::Special, 80},
                  {KeyOutcome::Abort, 45},      {KeyOutcome::Character, 8}, {KeyOutcome::Character, 9},
                  {KeyOutcome::Character, 27},  {KeyOutcome::Character, 'B'}, {KeyOutcome::Character, 'C'}};
  // Eleven keys are queued for nine outcomes: readKey reads on past a swallowed key within the
  // same call.
  for (const Expect& e : expected) {
    char ch = 0;
    int16_t code = 0;
    EXPECT_EQ(s.readKey(ch, code, 0), e.outcome);
    EXPECT_EQ(code, e.code);
  }
  EXPECT_EQ(helpShown, 0);
  EXPECT_EQ(captures, 0);

  s.captureOn = true;
  con.alt('h').alt('z').type("d");
  char ch = 0;
  int16_t code = 0;
  // Both callbacks run inside this single call, which still returns the letter after them.
  EXPECT_EQ(s.readKey(ch, code, 3), KeyOutcome::Character);
  EXPECT_EQ(ch, 'D');
  EXPECT_EQ(helpShown, 3);
  EXPECT_EQ(captures, 1);
}

TEST_F(ScreenTest, TextFieldEchoesEditsAndUpperCases) {
  con.type("yex\bs").enter();
  const FieldResult f = s.promptField(field::Text, 3, 0, "Answer : %", ' ', 7, 0, 4);
  EXPECT_FALSE(f.aborted);
  EXPECT_EQ(f.endKey, 13);
  EXPECT_EQ(f.intValue, 3);
  EXPECT_EQ(s.inputLine.first(3), "YES");
  EXPECT_EQ(t.row(3), "Answer :  YES");  // one blank between prompt and echo
  // Nine cells of prompt, the blank and three letters; the x taken back does not count.
  EXPECT_EQ(s.lastFieldWidth, 13);
}

TEST_F(ScreenTest, BackspaceInAnEmptyFieldDoesNothing) {
  con.type("\b\b7").enter();
  const FieldResult f = s.promptField(field::Integer, 0, 0, "N=%", ' ', 7, 0, 0);
  EXPECT_EQ(f.intValue, 7);
  EXPECT_EQ(t.row(0), "N= 7");
}

TEST_F(ScreenTest, InvalidNumberIsShownAndRetyped) {
  con.type("12a").enter().type("34").enter();
  const FieldResult f = s.promptField(field::Integer, 5, 2, "Count : %", ' ', 7, 0, 0);
  EXPECT_EQ(f.intValue, 34);
  EXPECT_EQ(con.beeps(), 1);
  EXPECT_EQ(con.elapsedHundredths(), 300);  // the message stays three seconds
  ASSERT_EQ(con.screensAtSleeps().size(), 1u);
  // The message is gone when promptField returns, so it is looked for in the page saved while the
  // console slept. These rows keep their trailing blanks.
  const TextPage& during = con.screensAtSleeps()[0];
  EXPECT_EQ(MemoryConsole::rowOf(during, 24), std::string(65, ' ') + "INVALID INPUT" + std::string(2, ' '));
  EXPECT_EQ(during[24][65].attr, kReverse);
  EXPECT_EQ(MemoryConsole::rowOf(during, 5).substr(0, 15), "  Count :  12A ");
  // The new value is shorter than the refused 12A, whose last letter must be blanked or the row
  // would read 34A.
  EXPECT_EQ(t.row(5), "  Count :  34");
  EXPECT_EQ(t.row(24), "");
}

TEST_F(ScreenTest, InvalidRealThenAbortBlanksEverything) {
  con.type("1E308").enter().type("1").alt('x');
  const FieldResult f = s.promptField(field::Real, 5, 0, "X=%", ' ', 7, 0, 0);
  EXPECT_TRUE(f.aborted);
  EXPECT_EQ(con.beeps(), 1);
  EXPECT_EQ(t.row(5), "");
}

TEST_F(ScreenTest, AbortBlanksPromptAndTypedText) {
  con.type("hello").alt('x');
  const FieldResult f = s.promptField(field::Text, 2, 4, "Name: %", ' ', 7, 0, 0);
  EXPECT_TRUE(f.aborted);
  EXPECT_EQ(t.row(2), "");
}

TEST_F(ScreenTest, ArrowEndsAndValidatesTheField) {
  con.type("2.5").press(key::Up);
  FieldResult f = s.promptField(field::RealNoPrompt, 1, 20, "", ' ', 7, 0, 0);
  EXPECT_EQ(f.endKey, key::Up);
  EXPECT_EQ(f.realValue, 2.5);
  EXPECT_EQ(t.row(1), std::string(21, ' ') + "2.5");

  // An arrow is checked like Enter: x with Down is refused, and the end key reported is the one
  // that closed the retyped value.
  con.type("x").press(key::Down).type("9").press(key::Right);
  f = s.promptField(field::IntegerNoPrompt, 2, 20, "", ' ', 7, 0, 0);
  EXPECT_EQ(f.endKey, key::Right);
  EXPECT_EQ(f.intValue, 9);
}

TEST_F(ScreenTest, FirstCharIsTakenAsTheFirstKey) {
  // The character passed in comes before the queued keys, so 1 and 5 make 15; a blank, as in the
  // other tests, stands for none.
  con.type("5").enter();
  const FieldResult f = s.promptField(field::IntegerNoPrompt, 4, 19, "", '1', 7, 0, 0);
  EXPECT_EQ(f.intValue, 15);
  EXPECT_EQ(t.row(4), std::string(20, ' ') + "15");
}

TEST_F(ScreenTest, ClearModeBlanksTheWidestFieldSinceTheLastClear) {
  con.type("12345").enter().type("1").enter();
  s.promptField(field::Integer, 6, 0, "A=%", ' ', 7, 0, 0);
  s.promptField(field::Integer, 6, 0, "A=%", ' ', 7, 0, 0);
  // The first field took 2 + 1 + 5 = 8 cells and the second only 4, so the larger width is kept.
  EXPECT_EQ(s.lastFieldWidth, 8);
  s.showText(0, 6, 0, 7, 0, "ABCDEFGHIJKL%");
  s.promptField(field::Clear, 6, 0, "", ' ', 7, 0, 0);
  EXPECT_EQ(t.row(6), std::string(8, ' ') + "IJKL");
  EXPECT_EQ(s.lastFieldWidth, 0);
  // The remembered width is 0 by now; the -2 blanks two cells from column 9, which hold J and K.
  s.promptField(field::Clear, 6, 9, "", ' ', 7, 0, 0, -2);
  EXPECT_EQ(t.row(6), std::string(8, ' ') + "I  L");
}

TEST_F(ScreenTest, LongTextStopsAtTheLastColumnAndEachRefusedCharacterBeeps) {
  con.type(std::string(100, 'a')).enter();
  const FieldResult f = s.promptField(field::Text, 0, 0, "Long: %", ' ', 7, 0, 0);
  EXPECT_EQ(f.intValue, 73);  // columns 7..79
  EXPECT_TRUE(f.overflowed);
  EXPECT_EQ(con.beeps(), 27);
  EXPECT_EQ(t.row(0), "Long:  " + std::string(73, 'A'));

  // Taking characters back keeps the field the start of a longer text, until it is empty.
  con.type(std::string(80, 'b') + "\b").enter();
  // The text starts in column 1 and has 79 cells. The 80th b is refused with a beep and the
  // backspace leaves 78.
  FieldResult g = s.promptField(field::TextNoPrompt, 1, 0, "", ' ', 7, 0, 0);
  EXPECT_EQ(g.intValue, 78);
  EXPECT_TRUE(g.overflowed);
  EXPECT_EQ(con.beeps(), 28);
  con.type(std::string(80, 'c') + std::string(79, '\b') + "d").enter();
  g = s.promptField(field::TextNoPrompt, 2, 0, "", ' ', 7, 0, 0);
  EXPECT_EQ(g.intValue, 1);
  EXPECT_FALSE(g.overflowed);

  // A full number field is invalid; the retyped value starts a new field.
  con.type(std::string(80, '9')).enter().type("5").enter();
  g = s.promptField(field::IntegerNoPrompt, 3, 0, "", ' ', 7, 0, 0);
  EXPECT_EQ(g.intValue, 5);
  EXPECT_FALSE(g.overflowed);
  EXPECT_EQ(con.beeps(), 28 + 1 + 1 + 1);  // the refused 80th digit in each field, INVALID INPUT

  con.type("short").enter();
  EXPECT_FALSE(s.promptField(field::Text, 4, 0, "X: %", ' ', 7, 0, 0).overflowed);
  EXPECT_EQ(con.beeps(), 31);
}

TEST_F(ScreenTest, WaitForCountsSecondsOrHundredths) {
  s.waitFor(2);
  EXPECT_EQ(con.elapsedHundredths(), 200);
  // A negative argument counts hundredths, so 50 are added to the 200 before, and the clock read
  // below has moved by the same amount.
  s.waitFor(-50);
  EXPECT_EQ(con.elapsedHundredths(), 250);
  const ClockReading r = s.getDateTime();
  EXPECT_EQ(r.second, 2);
  EXPECT_EQ(r.hundredths, 50);
}

}  // namespace
}  // namespace zv
