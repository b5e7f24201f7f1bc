#include "editor/line_edits.h"

#include <algorithm>

#include "editor/editor_window.h"
#include "editor/line_blocks.h"
#include "editor/text_motions.h"

namespace zv {

namespace {

// Characters from column `from` (1-based) to the end move `by` columns left; the freed columns
// at the end become blank.
void shiftLeft(LineSlot& l, int from, int by) {
  auto& t = l.text;
  const auto first = t.begin() + (from - 1);
  std::copy(first, t.end(), first - by);
  std::fill(t.end() - by, t.end(), ' ');
}

void removeColumns(LineSlot& l, int start, int end) {
  if (end <= start) return;
  shiftLeft(l, end, end - start);
  l.length = static_cast<int16_t>(std::max(0, l.length - (end - start)));
}

// Links a fresh line next to the cursor's line; 0 when the buffer is full.
int16_t newLineNear(EditorState& state, bool above) {
  const int16_t slot = state.buffer.allocate();
  if (slot == 0) return 0;
  const int16_t here = state.activeView().line;
  if (above) {
    state.buffer.linkBefore(state.activeText(), here, slot);
  } else {
    state.buffer.linkAfter(state.activeText(), here, slot);
  }
  return slot;
}

// Takes a line of the active text out onto the deleted-line stack; the window's top and cursor
// move off it first.
void takeOut(EditorState& state, int16_t slot) {
  WindowView& v = state.activeView();
  const LineSlot& l = state.buffer.line(slot);
  const int16_t replacement = l.next != 0 ? l.next : l.previous;
  unmarkIfMember(state, slot);
  if (v.top == slot) v.top = replacement;
  if (v.line == slot) v.line = replacement;
  state.buffer.unlink(state.activeText(), slot);
  state.buffer.pushDeleted(slot);
}

}  // namespace

void typeCharacter(EditorState& state, char ch) {
  WindowView& v = state.activeView();
  LineSlot& l = state.cursorLine();
  const int c = v.column;
  if (!state.insertMode || c > l.length) {
    l.text[static_cast<size_t>(c - 1)] = ch;
    l.length = static_cast<int16_t>(std::max<int>(l.length, c));
  } else {
    if (l.length >= kLineChars) return;
    auto& t = l.text;
    std::copy_backward(t.begin() + (c - 1), t.begin() + l.length, t.begin() + l.length + 1);
    t[static_cast<size_t>(c - 1)] = ch;
    ++l.length;
  }
  if (c < kLineChars) ++v.column;
  state.changed = true;
}

void backspace(EditorState& state) {
  WindowView& v = state.activeView();
  LineSlot& l = state.cursorLine();
  if (v.column <= 1 || l.length == 0) return;
  // Beyond the line's end (after a page key) there is nothing to take back: only the cursor moves.
  if (v.column > l.length + 1) {
    --v.column;
    return;
  }
  shiftLeft(l, v.column, 1);
  --l.length;
  --v.column;
  state.changed = true;
}

EditorMessage deleteKey(EditorState& state) {
  WindowView& v = state.activeView();
  const int16_t here = v.line;
  LineSlot& l = state.buffer.line(here);
  if (l.length == 0) {
    deleteLine(state);
    return EditorMessage::None;
  }
  if (v.column <= l.length) {
    removeColumns(l, v.column, v.column + 1);
    state.changed = true;
    return EditorMessage::None;
  }
  if (l.next == 0) return EditorMessage::None;
  // Join: as much of the next line as fits is appended; the rest stays as the next line.
  const int16_t nextSlot = l.next;
  LineSlot& n = state.buffer.line(nextSlot);
  const int room = kLineChars - l.length;
  const int taken = std::min<int>(room, n.length);
  if (taken == 0 && n.length > 0) return EditorMessage::None;  // a full line takes nothing
  std::copy_n(n.text.begin(), taken, l.text.begin() + l.length);
  l.length = static_cast<int16_t>(l.length + taken);
  state.changed = true;
  if (taken < n.length) {
    removeColumns(n, 1, taken + 1);
    v.column = static_cast<int16_t>(std::min<int>(l.length + 1, kLineChars));
    return EditorMessage::None;
  }
  const int16_t below = n.next;
  takeOut(state, nextSlot);
  if (below != 0) {
    // Column 1 of the row below; on the bottom row the window scrolls up one line to show it.
    v.line = below;
    v.column = 1;
  } else {
    v.column = static_cast<int16_t>(std::min<int>(l.length + 1, kLineChars));
  }
  settleView(state, state.active);
  return EditorMessage::None;
}

EditorMessage enterKey(EditorState& state) {
  WindowView& v = state.activeView();
  LineSlot& l = state.cursorLine();
  const int c = v.column;
  if (c == 1 && l.length > 0) {
    const int16_t slot = newLineNear(state, true);
    if (slot == 0) return EditorMessage::InsufficientMemory;
    if (v.top == v.line) v.top = slot;
    v.line = slot;
  } else if (c > l.length || c == kLineChars) {
    const int16_t slot = newLineNear(state, false);
    if (slot == 0) return EditorMessage::InsufficientMemory;
    v.line = slot;
  } else {
    const int16_t slot = newLineNear(state, false);
    if (slot == 0) return EditorMessage::InsufficientMemory;
    LineSlot& tail = state.buffer.line(slot);
    LineSlot& head = state.buffer.line(v.line);
    tail.assign(std::string_view(head.text.data() + (c - 1), static_cast<size_t>(head.length - (c - 1))),
                static_cast<int16_t>(head.length - (c - 1)));
    std::fill(head.text.begin() + (c - 1), head.text.end(), ' ');
    head.length = static_cast<int16_t>(c - 1);
    // The second part stays marked when the line was the last of the block.
    if (state.block.secondMark == v.line) state.block.secondMark = slot;
    v.line = slot;
  }
  v.column = 1;
  state.changed = true;
  // A new line between the marks belongs to the block and is drawn as its lines are.
  refreshMarks(state);
  settleView(state, state.active);
  return EditorMessage::None;
}

EditorMessage insertLineAbove(EditorState& state) {
  WindowView& v = state.activeView();
  const int16_t slot = newLineNear(state, true);
  if (slot == 0) return EditorMessage::InsufficientMemory;
  if (v.top == v.line) v.top = slot;
  v.line = slot;
  v.column = 1;
  state.changed = true;
  refreshMarks(state);
  settleView(state, state.active);
  return EditorMessage::None;
}

EditorMessage insertLineBelow(EditorState& state) {
  WindowView& v = state.activeView();
  const int16_t slot = newLineNear(state, false);
  if (slot == 0) return EditorMessage::InsufficientMemory;
  v.line = slot;
  v.column = 1;
  state.changed = true;
  refreshMarks(state);
  settleView(state, state.active);
  return EditorMessage::None;
}

void deleteLine(EditorState& state) {
  WindowView& v = state.activeView();
  state.changed = true;
  v.column = 1;
  if (state.activeText().count == 1) {
    unmarkIfMember(state, v.line);
    state.cursorLine().clear();
    return;
  }
  takeOut(state, v.line);
  settleView(state, state.active);
}

EditorMessage restoreLine(EditorState& state) {
  const int16_t slot = state.buffer.popDeleted();
  if (slot == 0) return EditorMessage::NoLinesOnStack;
  WindowView& v = state.activeView();
  state.buffer.line(slot).marked = false;
  state.buffer.linkAfter(state.activeText(), v.line, slot);
  v.line = slot;
  v.column = 1;
  state.changed = true;
  refreshMarks(state);
  settleView(state, state.active);
  return EditorMessage::None;
}

void blankToEnd(EditorState& state) {
  WindowView& v = state.activeView();
  LineSlot& l = state.cursorLine();
  std::fill(l.text.begin() + (v.column - 1), l.text.end(), ' ');
  l.length = static_cast<int16_t>(std::min<int>(l.length, v.column - 1));
  state.changed = true;
}

namespace {

void deleteWord(EditorState& state, bool before) {
  WindowView& v = state.activeView();
  LineSlot& l = state.cursorLine();
  if (l.length == 0) return;
  const WordExtent w = before ? wordBefore(l.content(), v.column) : wordUnder(l.content(), v.column);
  removeColumns(l, w.start, w.end);
  v.column = static_cast<int16_t>(w.start);
  state.changed = true;
}

}  // namespace

void deleteWordBefore(EditorState& state) { deleteWord(state, true); }
void deleteWordUnder(EditorState& state) { deleteWord(state, false); }

}  // namespace zv
