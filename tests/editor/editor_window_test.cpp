#include "editor/editor_window.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "editor_harness.h"

namespace zv {
namespace {

std::vector<std::string> numbered(int n) {
  std::vector<std::string> lines;
  for (int i = 1; i <= n; ++i) lines.push_back(std::to_string(i));
  return lines;
}

// The number on the window's top row and the cursor's row and column after the keys.
struct ViewCase {
  const char* keys;
  int top, row, column;
};

TEST(EditorWindow, CursorKeysScrollAndPage) {
  const std::vector<ViewCase> cases = {
      {"<Up>", 1, 0, 1},
      {"<C-End>", 1, 19, 3},
      {"<C-End><Down>", 2, 19, 3},  // Down on the bottom row scrolls one line
      {"<C-End><Down><C-Home><Up>", 1, 0, 1},
      {"<PgDn>", 21, 0, 1},
      {"<PgDn><PgDn>", 41, 0, 1},
      {"<PgDn><PgDn><PgDn>", 41, 0, 1},   // the window shows the last 20 lines and stays
      {"<End>", 41, 19, 3},
      {"<End><PgUp>", 21, 19, 3},
      {"<End><C-PgUp>", 31, 19, 3},
      {"<C-PgDn>", 11, 0, 1},
      {"<End><Home>", 1, 0, 1},
      {"<alt-g>45<Enter>", 41, 4, 1},  // a line off the window goes to the top row, as the fill allows
      {"<alt-g>30<Enter>", 30, 0, 1},
  };
  for (const ViewCase& c : cases) {
    SCOPED_TRACE(c.keys);
    test::EditorHarness h(numbered(60));
    h.run(c.keys);
    const EditorState& s = *h.state;
    EXPECT_EQ(s.buffer.line(s.view(1).top).content(), std::to_string(c.top));
    EXPECT_EQ(cursorRow(s, 1), c.row);
    EXPECT_EQ(h.column(), c.column);
  }
}

TEST(EditorWindow, ColumnKeysEachGoToTheirOwnColumn) {
  const std::vector<std::pair<const char*, int>> cases = {
      {"<Left>", 7}, {"<Right>", 9}, {"<F5>", 3}, {"<F6>", 12}, {"<C-Left>", 6}, {"<C-Right>", 10},
  };
  for (const auto& [keys, column] : cases) {
    SCOPED_TRACE(keys);
    test::EditorHarness h({"  AB CDE FG"});
    h.cursor(1, 8);
    h.run(keys);
    EXPECT_EQ(h.column(), column);
  }
}

TEST(EditorWindow, PageKeysKeepTheColumnAndBackspaceThereOnlyMoves) {
  std::vector<std::string> lines = numbered(40);
  lines[0] = "ABCDEFGHIJKL";
  lines[20] = "ABC";
  test::EditorHarness h(lines);
  h.run("<F6><PgDn>");
  EXPECT_EQ(h.cursorLine(), 21);
  EXPECT_EQ(h.column(), 13);
  h.run("<BS>");
  EXPECT_EQ(h.lines()[20], "ABC");
  EXPECT_EQ(h.column(), 12);
  h.run("<Down>");  // a line move brings the column back onto the line ("22")
  EXPECT_EQ(h.column(), 3);
}

TEST(EditorWindow, DelJoiningOnTheBottomRowScrollsToTheRowBelow) {
  test::EditorHarness h(numbered(30));
  h.run("<C-End><F6><Del>");
  EXPECT_EQ(h.lines()[19], "2021");
  EXPECT_EQ(h.cursorLine(), 21);  // the old line 22, column 1
  EXPECT_EQ(h.lines()[20], "22");
  EXPECT_EQ(h.column(), 1);
  EXPECT_EQ(cursorRow(*h.state, 1), 19);
  EXPECT_EQ(h.state->buffer.line(h.state->view(1).top).content(), "2");
}

TEST(EditorWindow, EnterAtColumnOneOnTheTopRowKeepsTheRow) {
  test::EditorHarness h(numbered(60));
  h.run("<PgDn><Enter>");
  EXPECT_EQ(cursorRow(*h.state, 1), 0);
  EXPECT_EQ(h.lines()[20], "");
  EXPECT_EQ(h.lines()[21], "21");
}

TEST(EditorWindow, ATextAlwaysHasALine) {
  EditorState state;
  const LoadOutcome outcome = loadText(state, {});
  EXPECT_FALSE(outcome.overflow);
  EXPECT_EQ(state.text(1).count, 1);
  EXPECT_EQ(linesOf(state.buffer, state.text(1)), (std::vector<std::string>{""}));
  EXPECT_EQ(linesToSave(state), std::vector<std::string>{});
}

}  // namespace
}  // namespace zv
