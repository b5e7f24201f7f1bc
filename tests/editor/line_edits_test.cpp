/*
 * Most tests here are tables of cases: runCases sets up the lines and the cursor, runs a key
 * script and compares text, cursor and message. Each case gets its own harness, so neither the
 * deleted-line stack nor a search text carries over to the next. The word motions are also called
 * directly, without an editor.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/text_motions.h"
#include "editor_harness.h"

namespace zv {
namespace {

using Lines = std::vector<std::string>;
using M = EditorMessage;

// A line at the 80-character limit: inserting is refused, while overwriting still works.
const std::string kFull(80, 'A');

struct EditCase {
  const char* what;
  Lines lines;
  // Both count from 1, and the column may lie past the end of the line.
  int line, column;
  const char* keys;
  Lines expected;
  int expectedLine, expectedColumn;
  // The last message other than None from the whole script, not just from its final key.
  M message;
};

void runCases(const std::vector<EditCase>& cases) {
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.what);
    test::EditorHarness h(c.lines);
    h.cursor(c.line, c.column);
    EXPECT_EQ(h.run(c.keys), c.message);
    EXPECT_EQ(h.lines(), c.expected);
    EXPECT_EQ(h.cursorLine(), c.expectedLine);
    EXPECT_EQ(h.column(), c.expectedColumn);
  }
}

TEST(LineEdits, TypingDeletingAndEnter) {
  runCases({
      {"insert into a full line changes nothing", {kFull}, 1, 5, "X", {kFull}, 1, 5, M::None},
      {"overwrite replaces the character at the cursor", {kFull}, 1, 3, "<Ins>X", {"AAX" + kFull.substr(3)}, 1, 4,
       M::None},
      {"overwrite at column 80 stays there", {kFull}, 1, 80, "<Ins>XY", {kFull.substr(0, 79) + "Y"}, 1, 80, M::None},
      {"insert moves the rest right", {"AC"}, 1, 2, "B", {"ABC"}, 1, 3, M::None},
      {"typing beyond the end pads with blanks", {"AB"}, 1, 5, "X", {"AB  X"}, 1, 6, M::None},
      {"controls below 32 are not typed", {"AB"}, 1, 3, "\t", {"AB"}, 1, 3, M::None},
      {"Enter at column 1 opens a line above", {"ABC"}, 1, 1, "<Enter>", {"", "ABC"}, 1, 1, M::None},
      {"Enter inside splits the line", {"ABCDEFG"}, 1, 5, "<Enter>", {"ABCD", "EFG"}, 2, 1, M::None},
      {"Enter after the end opens a line below", {"AB"}, 1, 3, "<Enter>", {"AB", ""}, 2, 1, M::None},
      {"Enter at column 80 opens a line below", {kFull}, 1, 80, "<Enter>", {kFull, ""}, 2, 1, M::None},
      {"Backspace joins nothing at column 1", {"AB", "CD"}, 2, 1, "<BS>", {"AB", "CD"}, 2, 1, M::None},
      {"Backspace removes the character before", {"ABC"}, 1, 3, "<BS>", {"AC"}, 1, 2, M::None},
      // After a page key the column can lie far beyond the line: only the cursor moves back.
      {"Backspace beyond the end only moves", {"ABC"}, 1, 10, "<BS>", {"ABC"}, 1, 9, M::None},
      {"Del removes the character at the cursor", {"ABC"}, 1, 2, "<Del>", {"AC"}, 1, 2, M::None},
      {"Del on an empty line deletes it", {"A", "", "B"}, 2, 1, "<Del>", {"A", "B"}, 2, 1, M::None},
      {"Del at the end joins the last line", {"AB", "CD"}, 1, 3, "<Del>", {"ABCD"}, 1, 5, M::None},
      {"Del join goes to the row below", {"AB", "CD", "EF"}, 1, 3, "<Del>", {"ABCD", "EF"}, 2, 1, M::None},
      {"Del join takes what fits", {kFull.substr(0, 78), "BCDE"}, 1, 79, "<Del>",
       {kFull.substr(0, 78) + "BC", "DE"}, 1, 80, M::None},
      {"Del on the last line's end does nothing", {"AB"}, 1, 3, "<Del>", {"AB"}, 1, 3, M::None},
      {"alt-F9 blanks to the end", {"ABCDEF"}, 1, 3, "<alt-F9>", {"AB"}, 1, 3, M::None},
  });
}

// Deleted lines come back last in, first out, each below the cursor line, and the cursor follows.
// From 1 2 3 4, deleting twice leaves the cursor on 3; the first alt-V puts 2 below it and the
// next puts 1 below that, giving 3 2 1 4.
TEST(LineEdits, LineCommandsAndTheDeletedLineStack) {
  runCases({
      {"alt-A opens a line above", {"1", "2"}, 2, 1, "<alt-a>", {"1", "", "2"}, 2, 1, M::None},
      {"alt-B opens a line below", {"1", "2"}, 1, 1, "<alt-b>", {"1", "", "2"}, 2, 1, M::None},
      {"F9 on the only line empties it", {"ABC"}, 1, 2, "<F9>", {""}, 1, 1, M::None},
      {"F9 twice then alt-V twice", {"1", "2", "3", "4"}, 1, 1, "<F9><F9><alt-v>", {"3", "2", "4"}, 2, 1, M::None},
      {"the second alt-V brings the first", {"1", "2", "3", "4"}, 1, 1, "<F9><alt-d><alt-v><alt-v>",
       {"3", "2", "1", "4"}, 3, 1, M::None},
      // The new line of alt-B reuses the deleted one, so the stack is empty again.
      {"F9, alt-B, alt-V", {"1", "2"}, 1, 1, "<F9><alt-b><alt-v>", {"2", ""}, 2, 1, M::NoLinesOnStack},
      {"alt-G to the last line", {"1", "2", "3"}, 1, 1, "<alt-g>3<Enter>", {"1", "2", "3"}, 3, 1, M::None},
      {"alt-G 0", {"1", "2", "3"}, 2, 1, "<alt-g>0<Enter>", {"1", "2", "3"}, 2, 1, M::OutOfRange},
      {"alt-G beyond the text", {"1", "2", "3"}, 2, 1, "<alt-g>4<Enter>", {"1", "2", "3"}, 2, 1, M::OutOfRange},
  });
}

// alt-F6 deletes up to the next word start, so the delimiter goes too: "A+B" becomes "B". alt-F5
// deletes from the start before the cursor: in "X = Y" at column 5 that is column 3, so "= " goes.
TEST(LineEdits, WordCommands) {
  runCases({
      {"alt-F6 on the A of A+B", {"A+B"}, 1, 1, "<alt-F6>", {"B"}, 1, 1, M::None},
      {"alt-F6 on the B of A+B", {"A+B"}, 1, 3, "<alt-F6>", {"A+"}, 1, 3, M::None},
      {"alt-F5 at a word start takes the word before", {"X = Y"}, 1, 5, "<alt-F5>", {"X Y"}, 1, 3, M::None},
      {"alt-F5 at the first start takes the first word", {"X = Y"}, 1, 1, "<alt-F5>", {"= Y"}, 1, 1, M::None},
      {"ctrl-Left inside the last word", {"AB CDEF"}, 1, 6, "<C-Left>", {"AB CDEF"}, 1, 4, M::None},
      {"ctrl-Left on a start goes to the one before", {"AB CDEF"}, 1, 4, "<C-Left>", {"AB CDEF"}, 1, 1, M::None},
      {"ctrl-Right after the last start stays on it", {"AB CDEF"}, 1, 5, "<C-Right>", {"AB CDEF"}, 1, 4, M::None},
      {"a word on an empty line", {""}, 1, 1, "<alt-F6><C-Right>", {""}, 1, 1, M::None},
  });
}

TEST(TextMotions, WordStartsSkipLeadingDelimiters) {
  // Column 1 counts as a start even when it is blank, and the A in column 3 adds none of its own.
  // Blank and ( delimit words, but = does not, hence the start at 5.
  EXPECT_EQ(wordStarts("  A = B(1)"), (std::vector<int>{1, 5, 7, 9}));
  EXPECT_EQ(wordStarts("(("), (std::vector<int>{1}));
  EXPECT_EQ(firstNonBlank("   X"), 4);
  EXPECT_EQ(firstNonBlank("   "), 1);
}

// F10 accepts a match at the cursor, whereas alt-F10 looks beyond it. After a replacement the
// search resumes behind the new text: AAA becomes BBAA, BBBBA, then BBBBBB, with the matches at
// columns 1, 3 and 5, and the cursor stays at 5. The line that is too long has 79 characters, and
// XYZ for A would make 81.
TEST(SearchReplace, SearchAndReplace) {
  runCases({
      {"F10 finds the match under the cursor", {"AXBX"}, 1, 2, "<F10>X<Enter>", {"AXBX"}, 1, 2, M::Found},
      {"alt-F10 finds the next", {"AXBX"}, 1, 2, "<F10>X<Enter><alt-F10>", {"AXBX"}, 1, 4, M::Found},
      {"no wrap at the end", {"AXBX", "C"}, 1, 2, "<F10>X<Enter><alt-F10><alt-F10>", {"AXBX", "C"}, 1, 4,
       M::NotFound},
      {"the search goes on to later lines", {"A", "B", "XAX"}, 1, 1, "<F10>AX<Enter>", {"A", "B", "XAX"}, 3, 2,
       M::Found},
      {"A by BB globally in AAA", {"AAA"}, 1, 1, "<alt-s>A<Enter>BB<Enter>G", {"BBBBBB"}, 1, 5, M::NotFound},
      {"L replaces one, R rejects one", {"AAA"}, 1, 1, "<alt-s>A<Enter>B<Enter>LR<alt-x>", {"BAA"}, 1, 3, M::None},
      // A line never grows past 80 characters: the match is left and the command ends.
      {"a replacement too long for the line", {"A" + std::string(78, 'C')}, 1, 1, "<alt-s>A<Enter>XYZ<Enter>G",
       {"A" + std::string(78, 'C')}, 1, 1, M::OutOfRange},
  });
}

TEST(SearchReplace, ReplaceIsIgnoredInWindowTwoAndSearchWorksThere) {
  test::EditorHarness h({"A"});
  // If alt-S opened its prompt here, it would take the keys meant for F10, and the search would
  // not report NotFound.
  EXPECT_EQ(h.run("<F2>X<Enter><alt-s><F10>Q<Enter>"), M::NotFound);
  EXPECT_EQ(h.lines(2), (Lines{""}));
  EXPECT_EQ(h.lines(1), (Lines{"A"}));
  EXPECT_FALSE(h.state->changed);
}

}  // namespace
}  // namespace zv
