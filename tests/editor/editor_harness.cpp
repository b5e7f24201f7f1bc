/*
 * Lines go straight into buffer slots linked up as text 1, while key scripts pass through the
 * bench's console, readKey and handleEditorKey. Both work on the one EditorState, which the query
 * methods read back, so a test can mix direct set-up, keys and checks in any order.
 */
#include "editor_harness.h"

#include "editor/editor_window.h"

namespace zv::test {

EditorHarness::EditorHarness(const std::vector<std::string>& lines) {
  for (const std::string& s : lines) {
    const int16_t slot = state->buffer.allocate();
    state->buffer.line(slot).assign(s, static_cast<int16_t>(s.size()));
    state->buffer.linkAfter(state->text(1), state->text(1).tail, slot);
  }
  state->view(1) = WindowView{state->text(1).head, state->text(1).head, 1};
}

void EditorHarness::cursor(int line, int column) {
  WindowView& v = state->activeView();
  v.line = state->buffer.step(state->activeText().head, line - 1);
  v.top = v.line;
  v.column = static_cast<int16_t>(column);
  settleView(*state, state->active);
}

EditorMessage EditorHarness::run(std::string_view keys) {
  t.console.keys(keys);
  EditorMessage last = EditorMessage::None;
  // One key can use up more of the queue, as F3 does with the file name typed at its prompt, so
  // the count is asked afresh on each pass.
  while (t.console.pendingKeys() > 0) {
    char ch = 0;
    int16_t code = 0;
    const KeyOutcome outcome = t.wb.screen.readKey(ch, code, kEditorHelpTopic);
    const KeyHandled handled = handleEditorKey(session, outcome, ch, code);
    if (handled.message != EditorMessage::None) last = handled.message;
  }
  return last;
}

std::vector<std::string> EditorHarness::lines(int window) const { return linesOf(state->buffer, state->text(window)); }

int EditorHarness::cursorLine() const {
  return state->buffer.indexOf(state->text(state->active), state->view(state->active).line) + 1;
}

std::vector<bool> EditorHarness::marked(int window) const {
  std::vector<bool> out;
  for (const int16_t s : state->buffer.slotsOf(state->text(window))) out.push_back(state->buffer.line(s).marked);
  return out;
}

}  // namespace zv::test
