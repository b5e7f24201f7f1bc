/*
 * Marks a run of lines and copies, moves or deletes it, and reads file lines into a window. The
 * block is stored as two slot numbers, and its members are found by walking the chain between
 * them, so each operation collects the lines before it changes any links. Afterwards the `marked`
 * flags are rebuilt where the block may have changed, an emptied text gets a new line, and the
 * affected view is settled.
 */
#include "editor/line_blocks.h"

#include "editor/editor_window.h"

namespace zv {

std::vector<int16_t> blockLines(const EditorState& state) {
  const Block& b = state.block;
  if (!b.complete()) return {};
  std::vector<int16_t> out;
  // The size limit ends the walk even if the links should ever form a loop.
  for (int s = b.firstMark; s != 0 && out.size() <= static_cast<size_t>(kBufferLines);
       s = state.buffer.line(s).next) {
    out.push_back(s);
    if (s == b.secondMark) return out;
  }
  return {};  // the second mark is not after the first: no block
}

// False for every line while only one mark is set, because an incomplete block has no lines.
bool inBlock(const EditorState& state, int16_t slot) {
  for (const int16_t s : blockLines(state))
    if (s == slot) return true;
  return false;
}

// Rebuilds all flags in both texts from the two marks, so lines linked or unlinked since the last
// call end up right.
void refreshMarks(EditorState& state) {
  for (int w = 1; w <= 2; ++w)
    for (const int16_t s : state.buffer.slotsOf(state.text(w))) state.buffer.line(s).marked = false;
  const std::vector<int16_t> lines = blockLines(state);
  for (const int16_t s : lines) state.buffer.line(s).marked = true;
  state.block.size = static_cast<int16_t>(lines.size());
}

void clearBlock(EditorState& state) {
  state.block = Block{};
  refreshMarks(state);
}

void unmarkIfMember(EditorState& state, int16_t slot) {
  const Block& b = state.block;
  if (b.firstMark == 0) return;
  // The marks are compared separately because inBlock does not see a lone first mark.
  if (slot == b.firstMark || slot == b.secondMark || inBlock(state, slot)) clearBlock(state);
}

// The first call sets one mark, the second completes the block, and a third in the same window
// clears it. The first line is not highlighted until the second mark is set.
EditorMessage markLine(EditorState& state) {
  Block& b = state.block;
  const int16_t here = state.activeView().line;
  if (b.firstMark == 0) {
    b = Block{here, 0, state.active, 0};
    return EditorMessage::EnterSecondMark;
  }
  if (b.secondMark == 0) {
    if (b.window != state.active) {
      clearBlock(state);
      return EditorMessage::BadRange;
    }
    // Whichever order the marks were set in, the first mark is the earlier line.
    bool before = false;
    for (int s = b.firstMark; s != 0; s = state.buffer.line(s).previous)
      if (s == here) before = true;
    b.secondMark = here;
    if (before) std::swap(b.firstMark, b.secondMark);
    refreshMarks(state);
    return EditorMessage::None;
  }
  if (b.window != state.active) return EditorMessage::BlockInOtherScreen;
  clearBlock(state);
  return EditorMessage::None;
}

namespace {

// Links lines (in order) below a line of a text.
void linkBelow(EditorState& state, TextChain& text, int16_t after, const std::vector<int16_t>& lines) {
  for (const int16_t s : lines) {
    state.buffer.linkAfter(text, after, s);
    // Each line goes below the one just linked, which keeps their order.
    after = s;
  }
}

}  // namespace

EditorMessage copyBlock(EditorState& state) {
  const std::vector<int16_t> lines = blockLines(state);
  if (lines.empty()) return EditorMessage::NoRange;
  // Copies linked in between the marks would belong to the block, and a block delete would take
  // them with it.
  if (state.block.window == 1 && inBlock(state, state.view(1).line)) return EditorMessage::BadTarget;
  // Checked for the whole block up front, so a copy is never left half done.
  if (state.buffer.freeLines() < static_cast<int>(lines.size())) return EditorMessage::InsufficientMemory;
  std::vector<int16_t> copies;
  for (const int16_t s : lines) {
    const int16_t c = state.buffer.allocate();
    const LineSlot& from = state.buffer.line(s);
    LineSlot& to = state.buffer.line(c);
    to.text = from.text;
    to.length = from.length;
    copies.push_back(c);
  }
  // The target is the cursor line of window 1, whichever window is active.
  linkBelow(state, state.text(1), state.view(1).line, copies);
  refreshMarks(state);
  state.changed = true;
  settleView(state, 1);
  return EditorMessage::None;
}

EditorMessage moveBlock(EditorState& state) {
  const std::vector<int16_t> lines = blockLines(state);
  if (lines.empty()) return EditorMessage::NoRange;
  const int from = state.block.window;
  if (from == 1 && inBlock(state, state.view(1).line)) return EditorMessage::BadTarget;
  TextChain& source = state.text(from);
  const bool takesAll = source.count == static_cast<int16_t>(lines.size());
  // Taking every line leaves the source empty, and it then needs one free slot for its replacement
  // line.
  if (takesAll && state.buffer.freeLines() < 1) return EditorMessage::InsufficientMemory;

  // Read before unlinking, while the first block line still has its neighbour.
  const int16_t before = state.buffer.line(lines.front()).previous;
  for (const int16_t s : lines) state.buffer.unlink(source, s);
  if (source.head == 0) state.buffer.linkAfter(source, 0, state.buffer.allocate());
  if (from == 2) {
    // The old view of window 2 may point at lines that are leaving, so it restarts at the line
    // before the block, or at the first line left.
    const int16_t top = before != 0 ? before : source.head;
    state.view(2) = WindowView{top, top, 1};
    settleView(state, 2);
  }
  linkBelow(state, state.text(1), state.view(1).line, lines);
  // The same slots are linked into text 1, so both marks remain valid and only the window changes.
  state.block.window = 1;
  refreshMarks(state);
  state.active = 1;
  state.changed = true;
  settleView(state, 1);
  return EditorMessage::None;
}

EditorMessage deleteBlock(EditorState& state) {
  const std::vector<int16_t> lines = blockLines(state);
  if (lines.empty()) return EditorMessage::NoRange;
  if (state.block.window != state.active) return EditorMessage::BlockInOtherScreen;
  TextChain& text = state.text(1);
  const int16_t before = state.buffer.line(lines.front()).previous;
  // Clears the marks while the lines are still linked; `lines` already holds the slots to delete.
  clearBlock(state);
  for (const int16_t s : lines) state.buffer.unlink(text, s);
  // One chain on the stack with the first block line on top.
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) state.buffer.pushDeleted(*it);
  if (text.head == 0) state.buffer.linkAfter(text, 0, state.buffer.allocate());
  const int16_t top = before != 0 ? before : text.head;
  state.view(1) = WindowView{top, top, 1};
  state.changed = true;
  settleView(state, 1);
  return EditorMessage::None;
}

EditorMessage readIntoWindow(EditorState& state, const std::vector<std::string>& lines) {
  bool cut = false;
  if (state.active == 1) {
    // The lines are gathered in a temporary chain, then unlinked and placed below the cursor line.
    TextChain read;
    const size_t stored = appendLoadedLines(state.buffer, read, lines, cut);
    const std::vector<int16_t> slots = state.buffer.slotsOf(read);
    for (const int16_t s : slots) state.buffer.unlink(read, s);
    linkBelow(state, state.text(1), state.view(1).line, slots);
    if (stored > 0) state.changed = true;
    refreshMarks(state);
    settleView(state, 1);
    // Lines that fitted are kept even when the rest did not: with 30 lines and room for 12, 12 are
    // inserted and the message is returned.
    return stored < lines.size() ? EditorMessage::InsufficientMemory : EditorMessage::None;
  }
  // Window 2: the old text 2 goes onto the stack first, and comes back when nothing was read.
  TextChain& text2 = state.text(2);
  const std::vector<int16_t> old = state.buffer.slotsOf(text2);
  // Done before unlinking, because finding the block's members needs the links intact.
  for (const int16_t s : old) unmarkIfMember(state, s);
  for (const int16_t s : old) state.buffer.unlink(text2, s);
  for (auto it = old.rbegin(); it != old.rend(); ++it) state.buffer.pushDeleted(*it);
  const size_t stored = appendLoadedLines(state.buffer, text2, lines, cut);
  if (stored == 0) {
    // The lines were pushed last to first, so popping returns them in their original order. An
    // empty file also ends here and leaves the old text in place without a message.
    for (size_t i = 0; i < old.size(); ++i) state.buffer.linkAfter(text2, text2.tail, state.buffer.popDeleted());
  }
  state.view(2) = WindowView{text2.head, text2.head, 1};
  settleView(state, 2);
  return stored < lines.size() ? EditorMessage::InsufficientMemory : EditorMessage::None;
}

}  // namespace zv
