/*
 * Keeps each window's top line and cursor consistent with its linked text, moves them for the
 * cursor keys, and draws the result. Positions are slot numbers, with 0 for no line, and rows are
 * found by walking the chain from the top line. Most line movements change the view and then call
 * settleView, which repairs stale slots, scrolls and fills the window; paging applies the fill
 * rule itself. Heights come from the split flag, so that flag has to be set before any row is
 * computed.
 */
#include "editor/editor_window.h"

#include <algorithm>
#include <string>

#include "editor/text_motions.h"
#include "platform/cp437.h"
#include "platform/terminal_colours.h"
#include "screen/screen.h"

namespace zv {

namespace {

// The number of lines from the top line down to the end of the text, at most `rows`.
int linesFromTop(const EditorState& state, int window, int rows) {
  // Stops at `rows`, so a result equal to `rows` means the window is full, not that the text ends
  // there.
  int counted = 0;
  for (int s = state.view(window).top; s != 0 && counted < rows; s = state.buffer.line(s).next) ++counted;
  return counted;
}

std::string_view lineText(const EditorState& state, int16_t slot) { return state.buffer.line(slot).content(); }

}  // namespace

// The result -1 does not tell whether the line lies above or below the window; settleView compares
// indexes to find out.
int cursorRow(const EditorState& state, int window) {
  const WindowView& v = state.view(window);
  int16_t s = v.top;
  for (int r = 0; r < state.height() && s != 0; ++r, s = state.buffer.line(s).next)
    if (s == v.line) return r;
  return -1;
}

int16_t lineAtRow(const EditorState& state, int window, int row) {
  int16_t s = state.view(window).top;
  for (int r = 0; r < row && s != 0; ++r) s = state.buffer.line(s).next;
  return s;
}

// The order matters: first both slots are made valid, then the cursor is brought into view, and
// the fill rule runs last because scrolling can change how many lines are shown.
void settleView(EditorState& state, int window) {
  WindowView& v = state.view(window);
  const TextChain& text = state.text(window);
  const TextBuffer& b = state.buffer;
  // A slot that is 0 or was unlinked from this text falls back to the first line. The cursor's
  // line is repaired first because the top line falls back to it.
  if (v.line == 0 || b.indexOf(text, v.line) < 0) v.line = text.head;
  if (v.top == 0 || b.indexOf(text, v.top) < 0) v.top = v.line;
  const int h = state.height();
  if (cursorRow(state, window) < 0) {
    // A cursor above the window becomes its top line; one below goes to the bottom row. With
    // height 20, top at index 0 and the cursor at index 20, the top moves to index 1.
    v.top = b.indexOf(text, v.line) < b.indexOf(text, v.top) ? v.line : b.step(v.line, -(h - 1));
  }
  const int shown = linesFromTop(state, window, h);
  // With 25 lines, height 20 and the top at index 10, 15 lines are shown, so the top moves back 5
  // to index 5.
  if (shown < h) v.top = b.step(v.top, -(h - shown));
  v.column = static_cast<int16_t>(std::clamp<int>(v.column, 1, kLineChars));
}

// Near the end of the text the fill rule in settleView can pull the top further back, so the line
// then stands lower than the top row.
void bringLineOnTop(EditorState& state, int window, int16_t slot) {
  WindowView& v = state.view(window);
  v.line = slot;
  if (cursorRow(state, window) < 0) v.top = slot;
  settleView(state, window);
}

void clampColumn(EditorState& state, int window) {
  WindowView& v = state.view(window);
  const int end = static_cast<int>(state.buffer.line(v.line).length) + 1;
  // Only ever reduces the column. A line of 5 characters allows column 6, but a full line of 80
  // stops at 80 rather than 81.
  if (v.column > end) v.column = static_cast<int16_t>(std::min(end, kLineChars));
}

namespace {

int16_t asColumn(int c) { return static_cast<int16_t>(c); }

// A line up or down, the window following it.
void stepLine(EditorState& state, int16_t to) {
  const int w = state.active;
  // Zero means there is no line in that direction: the cursor stays on its line, though the view
  // is still settled and the column clamped.
  if (to != 0) state.view(w).line = to;
  settleView(state, w);
  clampColumn(state, w);
}

// The page keys: the window starts at newTop (as far back as the fill rule takes it); the cursor
// keeps its row, or goes to the last line when the window has no line on that row.
void startWindowAt(EditorState& state, int16_t newTop) {
  const int w = state.active;
  WindowView& v = state.view(w);
  const TextBuffer& b = state.buffer;
  const int h = state.height();
  // The row has to be read before the top changes, since it is measured from the old top.
  const int row = std::max(cursorRow(state, w), 0);
  v.top = newTop;
  const int shown = linesFromTop(state, w, h);
  if (shown < h) v.top = b.step(v.top, -(h - shown));
  const int16_t at = lineAtRow(state, w, row);
  // No line on that row means the text is shorter than the window, so the step down from the top
  // ends at the last line.
  v.line = at != 0 ? at : b.step(v.top, h - 1);
}

void pageBack(EditorState& state, int lines) {
  const WindowView& v = state.activeView();
  // With the first line already on top nothing moves, not even the cursor.
  if (v.top != state.activeText().head) startWindowAt(state, state.buffer.step(v.top, -lines));
}

// The line after the window's last row, when the window is full; else 0.
int16_t lineAfterWindow(const EditorState& state) {
  const int w = state.active;
  const int h = state.height();
  // A window that is not full already shows the end of the text, so there is nothing to page to.
  if (linesFromTop(state, w, h) < h) return 0;
  return state.buffer.line(lineAtRow(state, w, h - 1)).next;
}

}  // namespace

void cursorUp(EditorState& state) { stepLine(state, state.cursorLine().previous); }
void cursorDown(EditorState& state) { stepLine(state, state.cursorLine().next); }

void cursorLeft(EditorState& state) {
  WindowView& v = state.activeView();
  v.column = asColumn(std::max(1, v.column - 1));
}

void cursorRight(EditorState& state) {
  WindowView& v = state.activeView();
  // The smallest of three limits wins, and the outer max keeps column 1 on an empty line.
  v.column = asColumn(std::max(1, std::min({v.column + 1, kLineChars, state.cursorLine().length + 1})));
}

void cursorToFirstLine(EditorState& state) {
  WindowView& v = state.activeView();
  v.line = state.activeText().head;
  v.column = asColumn(firstNonBlank(lineText(state, v.line)));
  settleView(state, state.active);
}

void cursorToLastLine(EditorState& state) {
  WindowView& v = state.activeView();
  const TextChain& text = state.activeText();
  v.line = text.tail;
  v.column = asColumn(lineEnd(lineText(state, v.line)));
  // With 50 lines and height 20, the last line has index 49 and the top becomes index 30, which
  // puts the last line on row 19.
  v.top = state.buffer.step(text.tail, -(state.height() - 1));
  settleView(state, state.active);
}

void windowBack(EditorState& state) { pageBack(state, state.height()); }
void halfWindowBack(EditorState& state) { pageBack(state, state.height() / 2); }

// With 45 lines, height 20 and the top at index 20, the next line is index 40; only 5 lines remain
// from there, so the fill rule moves the top back to index 25.
void windowOn(EditorState& state) {
  const int16_t next = lineAfterWindow(state);
  if (next != 0) startWindowAt(state, next);
}

void halfWindowOn(EditorState& state) {
  // The same test as for a full page, but the new top is the line on row 10, or on row 5 when
  // split.
  if (lineAfterWindow(state) != 0) startWindowAt(state, lineAtRow(state, state.active, state.height() / 2));
}

void cursorToTopRow(EditorState& state) {
  WindowView& v = state.activeView();
  // The line is already on the window, so the view needs no settling.
  v.line = v.top;
  v.column = asColumn(firstNonBlank(lineText(state, v.line)));
}

void cursorToBottomRow(EditorState& state) {
  WindowView& v = state.activeView();
  // Zero when the text ends above the bottom row; the last line is taken instead.
  const int16_t bottom = lineAtRow(state, state.active, state.height() - 1);
  v.line = bottom != 0 ? bottom : state.activeText().tail;
  v.column = asColumn(lineEnd(lineText(state, v.line)));
}

void cursorToFirstNonBlank(EditorState& state) {
  state.activeView().column = asColumn(firstNonBlank(state.cursorLine().content()));
}

void cursorToLineEnd(EditorState& state) {
  state.activeView().column = asColumn(lineEnd(state.cursorLine().content()));
}

void cursorToPreviousWord(EditorState& state) {
  WindowView& v = state.activeView();
  v.column = asColumn(previousWordStart(state.cursorLine().content(), v.column));
}

void cursorToNextWord(EditorState& state) {
  WindowView& v = state.activeView();
  v.column = asColumn(nextWordStart(state.cursorLine().content(), v.column));
}

EditorMessage goToLine(EditorState& state, int n) {
  const TextChain& text = state.activeText();
  // Checked before anything is changed, so a bad number leaves the cursor where it was.
  if (n < 1 || n > text.count) return EditorMessage::OutOfRange;
  const int16_t slot = state.buffer.step(text.head, n - 1);
  state.activeView().column = 1;
  bringLineOnTop(state, state.active, slot);
  return EditorMessage::None;
}

EditorMessage enterWindow2(EditorState& state) {
  if (state.active == 2) return EditorMessage::None;
  if (!state.text2Exists) {
    // The slot is taken before any flag is set, so running out of memory leaves the screen unsplit
    // and window 1 active.
    const int16_t slot = state.buffer.allocate();
    if (slot == 0) return EditorMessage::InsufficientMemory;
    state.buffer.linkAfter(state.text(2), 0, slot);
    state.text2Exists = true;
    state.view(2) = WindowView{slot, slot, 1};
  }
  if (!state.split) {
    // Set before cursorRow is called, which then searches 10 rows instead of 20: a cursor on row
    // 14 now gives -1 and moves to row 9.
    state.split = true;
    // Window 1 keeps its upper half; a cursor below it goes to the half's last row, column 1.
    WindowView& v1 = state.view(1);
    const int row = cursorRow(state, 1);
    if (row < 0) {
      v1.line = lineAtRow(state, 1, kSplitHeight - 1);
      v1.column = 1;
    }
    settleView(state, 1);
  }
  state.active = 2;
  settleView(state, 2);
  return EditorMessage::None;
}

// The split stays as it is; only hideWindow2 removes it.
void enterWindow1(EditorState& state) {
  state.active = 1;
  settleView(state, 1);
}

void hideWindow2(EditorState& state) {
  if (!state.split) return;
  state.split = false;
  state.active = 1;
  // The height is 20 again, so the fill rule may have to move the top back.
  settleView(state, 1);
}

// Window 1 starts on row 1. When split it ends on row 10, the separator takes row 11, and window 2
// fills rows 12 to 21.
int windowTopRow(const EditorState&, int window) { return window == 1 ? 1 : kSplitHeight + 2; }

namespace {

void drawWindow(Screen& screen, const EditorState& state, int window) {
  const int top = windowTopRow(state, window);
  const int fg = screen.letter();
  const int bg = screen.background();
  const int highlight = markedLetter(fg, bg);
  int16_t s = state.view(window).top;
  for (int r = 0; r < state.height(); ++r) {
    if (s == 0) {
      // Rows below the text are overwritten with blanks, otherwise lines drawn earlier would
      // remain visible.
      screen.showVerbatim(top + r, 0, std::string(kLineChars, ' '), fg, bg);
      continue;
    }
    const LineSlot& l = state.buffer.line(s);
    // Draws the whole character array rather than `length` characters, so the cells after the
    // line's end are overwritten too.
    screen.showVerbatim(top + r, 0, std::string_view(l.text.data(), l.text.size()), l.marked ? highlight : fg, bg);
    s = l.next;
  }
}

void drawSeparator(Screen& screen, int row) {
  screen.showText(kLineChars, row, 0, screen.letter(), screen.background(), glyphText(glyph::Horizontal));
}

}  // namespace

void drawWindows(Screen& screen, const EditorState& state) {
  drawWindow(screen, state, 1);
  if (state.split) {
    drawSeparator(screen, kSplitHeight + 1);
    drawWindow(screen, state, 2);
  } else {
    // Row 21 is the last row of window 2 while split, so it has to be erased once there is one
    // window.
    screen.showText(kLineChars, kFullHeight + 1, 0, screen.letter(), screen.background(), " ");
  }
  drawSeparator(screen, kFullHeight + 2);
}

void drawStatus(Screen& screen, const EditorState& state) {
  screen.showText(0, 23, 50, screen.letter(), screen.background(), state.insertMode ? "INS %" : "OVER%");
  std::string column = std::to_string(state.view(state.active).column);
  // Pads to four characters, so 7 and 80 end in the same cell. The size test keeps the unsigned
  // subtraction from wrapping.
  column.insert(0, column.size() < 4 ? 4 - column.size() : 0, ' ');
  screen.showText(0, 23, 58, screen.letter(), screen.background(), column + "%");
}

void placeCursor(Screen& screen, const EditorState& state) {
  const int row = std::max(cursorRow(state, state.active), 0);
  // Columns count from 1 in the view but from 0 on the screen.
  screen.setCursor(windowTopRow(state, state.active) + row, state.view(state.active).column - 1);
}

}  // namespace zv
