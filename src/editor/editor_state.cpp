/*
 * Moves a command file between a list of strings and text 1, keeping lines that did not fit in
 * `unloaded` so that saving writes them back.
 */
#include "editor/editor_state.h"

namespace zv {

LoadOutcome loadText(EditorState& state, const std::vector<std::string>& lines) {
  LoadOutcome outcome;
  TextChain& text = state.text(1);
  // `stored` counts the lines that fitted; with 10 lines and 7 stored, the last 3 go to
  // `unloaded`.
  const size_t stored = appendLoadedLines(state.buffer, text, lines, outcome.cut);
  if (stored < lines.size()) {
    outcome.overflow = true;
    state.unloaded.assign(lines.begin() + static_cast<std::ptrdiff_t>(stored), lines.end());
  }
  // A text always has a line, even when the file has none.
  if (text.head == 0) state.buffer.linkAfter(text, 0, state.buffer.allocate());
  state.views[0] = WindowView{text.head, text.head, 1};
  state.active = 1;
  return outcome;
}

std::vector<std::string> linesToSave(const EditorState& state) {
  std::vector<std::string> out;
  for (const int16_t s : state.buffer.slotsOf(state.text(1))) {
    const LineSlot& l = state.buffer.line(s);
    // Lines of length 0 are left out of the file.
    if (l.length != 0) out.emplace_back(l.content());
  }
  out.insert(out.end(), state.unloaded.begin(), state.unloaded.end());
  return out;
}

}  // namespace zv
