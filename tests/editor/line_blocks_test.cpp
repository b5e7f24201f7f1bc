#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "editor/command_file_editor.h"
#include "editor/line_blocks.h"
#include "editor_harness.h"

namespace zv {
namespace {

using Lines = std::vector<std::string>;
using Marks = std::vector<bool>;
using M = EditorMessage;

const Lines kSix = {"1", "2", "3", "4", "5", "6"};

TEST(LineBlocks, MarksInEitherOrderGiveTheSameBlockAndAThirdMarkClearsIt) {
  test::EditorHarness h(kSix);
  h.cursor(5, 1);
  EXPECT_EQ(h.run("<F8>"), M::EnterSecondMark);
  EXPECT_EQ(h.run("<Up><Up><Up><alt-k>"), M::None);
  EXPECT_EQ(h.marked(), (Marks{false, true, true, true, true, false}));
  EXPECT_EQ(h.state->block.size, 4);
  EXPECT_EQ(h.run("<F8>"), M::None);
  EXPECT_EQ(h.marked(), Marks(6, false));
  EXPECT_EQ(h.state->block.firstMark, 0);
}

TEST(LineBlocks, AnEmptyLineCanBeMarked) {
  test::EditorHarness h({"1", "", "3"});
  h.cursor(2, 1);
  h.run("<F8><F8>");
  EXPECT_EQ(h.marked(), (Marks{false, true, false}));
  h.cursor(1, 1);
  EXPECT_EQ(h.run("<alt-c>"), M::None);
  EXPECT_EQ(h.lines(), (Lines{"1", "", "", "3"}));
}

// Copy and move go below the cursor's line; onto a line of the block they are refused, so the
// block never takes in copies of itself and a block delete takes the block alone.
TEST(LineBlocks, CopyAndMoveOntoALineOfTheBlockAreRefused) {
  const Lines five = {"1", "2", "3", "4", "5"};
  struct Case {
    const char* keys;
    int line;
    M message;
    Lines expected;
  };
  const std::vector<Case> cases = {
      {"<alt-c>", 1, M::None, {"1", "2", "3", "4", "2", "3", "4", "5"}},
      {"<alt-c>", 2, M::BadTarget, five},
      {"<alt-c>", 3, M::BadTarget, five},
      {"<alt-c>", 4, M::BadTarget, five},
      {"<alt-c>", 5, M::None, {"1", "2", "3", "4", "5", "2", "3", "4"}},
      {"<alt-m>", 2, M::BadTarget, five},
      {"<alt-m>", 4, M::BadTarget, five},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.keys) + " on line " + std::to_string(c.line));
    test::EditorHarness h(five);
    h.cursor(2, 1);
    h.run("<F8><Down><Down><F8>");
    h.cursor(c.line, 1);
    EXPECT_EQ(h.run(c.keys), c.message);
    EXPECT_EQ(h.lines(), c.expected);
    EXPECT_EQ(h.state->changed, c.message == M::None);
    EXPECT_EQ(h.state->block.size, 3);
    EXPECT_EQ(h.run("<alt-F7>"), M::None);
    EXPECT_EQ(h.lines().size(), c.expected.size() - 3);
  }
}

TEST(LineBlocks, MoveAndDelete) {
  test::EditorHarness h(kSix);
  h.cursor(2, 1);
  h.run("<F8><Down><F8>");
  EXPECT_EQ(h.run("<alt-m>"), M::BadTarget);  // onto a line of the block
  h.cursor(5, 1);
  EXPECT_EQ(h.run("<alt-m>"), M::None);
  EXPECT_EQ(h.lines(), (Lines{"1", "4", "5", "2", "3", "6"}));
  EXPECT_EQ(h.marked(), (Marks{false, false, false, true, true, false}));

  EXPECT_EQ(h.run("<alt-F7>"), M::None);
  EXPECT_EQ(h.lines(), (Lines{"1", "4", "5", "6"}));
  EXPECT_EQ(h.cursorLine(), 3);  // the line before the block
  EXPECT_EQ(h.column(), 1);
  EXPECT_EQ(h.marked(), Marks(4, false));
  // The deleted block is one chain on the stack, its first line on top.
  EXPECT_EQ(h.run("<alt-v>"), M::None);
  EXPECT_EQ(h.lines(), (Lines{"1", "4", "5", "2", "6"}));
}

TEST(LineBlocks, CommandsWithoutABlock) {
  for (const char* keys : {"<alt-c>", "<alt-m>", "<alt-F7>", "<F8><alt-c>"}) {
    SCOPED_TRACE(keys);
    test::EditorHarness h(kSix);
    EXPECT_EQ(h.run(keys), M::NoRange);
    EXPECT_EQ(h.lines(), kSix);
  }
}

// Enter inside the block makes a line of the block: drawn marked and taken by the block
// commands alike; the second part of a split line stays marked, the last line of the block too.
TEST(LineBlocks, LinesMadeByEnterInsideTheBlockBelongToIt) {
  struct Case {
    const char* what;
    int line, column;
    Lines expected;
    Marks marks;
  };
  const std::vector<Case> cases = {
      {"a new line below a block line", 2, 3, {"AB", "CD", "", "EF", "GH"}, {true, true, true, true, false}},
      {"the last block line split", 3, 2, {"AB", "CD", "E", "F", "GH"}, {true, true, true, true, false}},
      {"a new line above the first block line", 1, 1, {"", "AB", "CD", "EF", "GH"}, {false, true, true, true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::EditorHarness h({"AB", "CD", "EF", "GH"});
    h.run("<F8><Down><Down><F8>");
    h.cursor(c.line, c.column);
    EXPECT_EQ(h.run("<Enter>"), M::None);
    EXPECT_EQ(h.lines(), c.expected);
    EXPECT_EQ(h.marked(), c.marks);
    const auto inBlock = static_cast<int16_t>(std::count(c.marks.begin(), c.marks.end(), true));
    EXPECT_EQ(h.state->block.size, inBlock);
    h.cursor(5, 3);
    EXPECT_EQ(h.run("<alt-c>"), M::None);
    EXPECT_EQ(h.lines().size(), c.expected.size() + static_cast<size_t>(inBlock));
  }
}

// A line of the block that goes away takes the marks with it, so no mark is left on a slot the
// allocator hands out again.
TEST(LineBlocks, DeletingABlockLineUnmarksTheBlock) {
  for (const char* keys : {"<F9>", "<alt-d>", "<Up><F6><Del>"}) {
    SCOPED_TRACE(keys);
    test::EditorHarness h({"1", "", "3", "4"});
    h.cursor(2, 1);
    h.run("<F8><Down><F8><Up>");
    h.run(keys);
    EXPECT_EQ(h.state->block.firstMark, 0);
    EXPECT_EQ(h.run("<alt-b><alt-c>"), M::NoRange);
    for (const bool m : h.marked()) EXPECT_FALSE(m);
  }
}

// F3 in window 2 puts the old text 2 on the stack: a block marked there goes with it.
TEST(LineBlocks, ReadingOverTextTwoUnmarksItsBlock) {
  test::EditorHarness h({"1"});
  h.t.dir.write("T2.TXT", "X\nY\n");
  h.run("<F2><F3>T2.TXT<Enter><F8><Down><F8>");
  ASSERT_EQ(h.marked(2), (Marks{true, true}));
  EXPECT_EQ(h.run("<F3>T2.TXT<Enter>"), M::None);
  EXPECT_EQ(h.state->block.firstMark, 0);
  EXPECT_EQ(h.marked(2), (Marks{false, false}));
  EXPECT_EQ(h.run("<F1><alt-c>"), M::NoRange);
  EXPECT_EQ(h.lines(1), (Lines{"1"}));
}

TEST(LineBlocks, BlocksAndTheSecondWindow) {
  test::EditorHarness h({"1", "2"});
  h.t.dir.write("T2.TXT", "X\nY\nZ\n");
  // Marks in two texts.
  EXPECT_EQ(h.run("<F8><F2><F8>"), M::BadRange);
  EXPECT_EQ(h.state->block.firstMark, 0);

  // A block marked in window 2 ...
  EXPECT_EQ(h.run("<F3>T2.TXT<Enter>"), M::None);
  EXPECT_EQ(h.lines(2), (Lines{"X", "Y", "Z"}));
  h.run("<Down><F8><Down><F8>");
  EXPECT_EQ(h.marked(2), (Marks{false, true, true}));
  // ... is unmarked only from window 2, and not deleted from window 1.
  EXPECT_EQ(h.run("<F1><F8>"), M::BlockInOtherScreen);
  EXPECT_EQ(h.run("<alt-F7>"), M::BlockInOtherScreen);
  EXPECT_EQ(h.lines(1), (Lines{"1", "2"}));
  EXPECT_EQ(h.lines(2), (Lines{"X", "Y", "Z"}));

  // alt-M brings it below the cursor line of window 1, still marked.
  EXPECT_EQ(h.run("<alt-m>"), M::None);
  EXPECT_EQ(h.lines(1), (Lines{"1", "Y", "Z", "2"}));
  EXPECT_EQ(h.marked(1), (Marks{false, true, true, false}));
  EXPECT_EQ(h.lines(2), (Lines{"X"}));
  EXPECT_EQ(h.state->block.window, 1);
  EXPECT_EQ(h.state->active, 1);
  const WindowView& w2 = h.state->view(2);
  EXPECT_EQ(w2.top, h.state->text(2).head);
  EXPECT_EQ(w2.line, w2.top);
}

TEST(LineBlocks, MovingAllOfTextTwoWithAFullBufferChangesNothing) {
  test::EditorHarness h({"1"});
  h.run("<F2>");
  // Fill the buffer: every slot is in use.
  while (h.state->buffer.freeLines() > 0) {
    const int16_t slot = h.state->buffer.allocate();
    h.state->buffer.linkAfter(h.state->text(1), h.state->text(1).tail, slot);
  }
  h.run("<F8><F8><F1>");
  const Lines before = h.lines(1);
  EXPECT_EQ(h.run("<alt-m>"), M::InsufficientMemory);
  EXPECT_EQ(h.lines(1), before);
  EXPECT_EQ(h.lines(2), (Lines{""}));
  EXPECT_EQ(h.run("<Enter>"), M::InsufficientMemory);
  EXPECT_EQ(h.run("<alt-c>"), M::InsufficientMemory);
  EXPECT_EQ(h.lines(1), before);
}

TEST(ReadFile, NamesAndWindows) {
  test::EditorHarness h({"1", "2"});
  h.t.dir.write("lower.txt", "A\nB\n");
  std::filesystem::create_directory(h.t.dir.path() / "SUB");
  h.t.dir.write("SUB/IN.TXT", "Q\n");
  EXPECT_FALSE(findTextFile(h.t.dir.path(), "SUB/IN.TXT"));
  EXPECT_FALSE(findTextFile(h.t.dir.path(), "SUB"));
  EXPECT_FALSE(findTextFile(h.t.dir.path(), "/dev/zero"));
  EXPECT_FALSE(findTextFile(h.t.dir.path(), ".."));

  // The typed name arrives upper-cased and finds lower.txt; a name of no file asks again.
  EXPECT_EQ(h.run("<F3>NONE<Enter>lower.txt<Enter>"), M::None);
  EXPECT_EQ(h.lines(1), (Lines{"1", "A", "B", "2"}));
  EXPECT_TRUE(h.state->changed);
  EXPECT_EQ(h.t.row(24), "");  // the message was for the first name only

  // In window 2 the file replaces text 2; the old text 2 goes onto the stack.
  h.run("<F2><F3>LOWER.TXT<Enter><F3>LOWER.TXT<Enter>");
  EXPECT_EQ(h.lines(2), (Lines{"A", "B"}));
  EXPECT_EQ(h.run("<F3><alt-x>"), M::None);
  EXPECT_EQ(h.lines(2), (Lines{"A", "B"}));
}

// Names that differ only in case: the file of the name as typed is read; without one, several
// matching files read nothing and the prompt asks again.
TEST(ReadFile, SeveralFilesMatchingTheNameInOtherCasesReadNothing) {
  test::EditorHarness h({"1"});
  h.t.dir.write("two.txt", "A\n");
  h.t.dir.write("Two.txt", "B\n");
  EXPECT_THROW(h.run("<F3>two.txt<Enter>"), KeysExhausted);
  EXPECT_EQ(h.t.row(24), "ERROR 213, Several Files Match");
  EXPECT_EQ(h.lines(1), (Lines{"1"}));
  EXPECT_FALSE(h.state->changed);

  h.t.dir.write("TWO.TXT", "C\n");
  EXPECT_EQ(h.run("<F3>two.txt<Enter>"), M::None);
  EXPECT_EQ(h.lines(1), (Lines{"1", "C"}));
}

TEST(ReadFile, LinesAreRecordsAndReadingStopsWhenTheBufferIsFull) {
  test::EditorHarness h({"1"});
  std::string big = std::string(200, 'W') + "\n";
  for (int i = 0; i < 800; ++i) big += "X\n";
  h.t.dir.write("BIG.TXT", big);
  EXPECT_EQ(h.run("<F3>BIG.TXT<Enter>"), M::InsufficientMemory);
  const Lines text = h.lines(1);
  ASSERT_EQ(text.size(), static_cast<size_t>(kBufferLines));
  EXPECT_EQ(text[1], std::string(80, 'W'));
  EXPECT_EQ(text.back(), "X");
}

}  // namespace
}  // namespace zv
