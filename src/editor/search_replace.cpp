/*
 * Walks a text line by line for a pattern and puts the cursor on the match. Replacing runs the
 * same forward walk in a loop, asking at each match until told to go on alone, and edits the line
 * in place. Nothing wraps round: lines before the start are not looked at.
 */
#include "editor/search_replace.h"

#include <algorithm>

#include "editor/editor_window.h"

namespace zv {

std::optional<TextPosition> findForward(const TextBuffer& buffer, TextPosition from, std::string_view pattern) {
  if (pattern.empty()) return std::nullopt;
  int column = from.column;
  // The start column holds for the first line only; later lines start at column 1.
  for (int s = from.line; s != 0; s = buffer.line(s).next, column = 1) {
    const std::string_view text = buffer.line(s).content();
    if (column < 1) column = 1;
    if (static_cast<size_t>(column - 1) > text.size()) continue;
    const size_t at = text.find(pattern, static_cast<size_t>(column - 1));
    if (at != std::string_view::npos) return TextPosition{static_cast<int16_t>(s), static_cast<int>(at) + 1};
  }
  return std::nullopt;
}

namespace {

void moveTo(EditorState& state, TextPosition p) {
  state.activeView().column = static_cast<int16_t>(p.column);
  bringLineOnTop(state, state.active, p.line);
}

}  // namespace

EditorMessage searchPattern(EditorState& state, int offset) {
  const WindowView& v = state.activeView();
  // With offset 1 a cursor on a match at column 5 searches from column 6, so repeating the search
  // moves on.
  const auto found = findForward(state.buffer, TextPosition{v.line, v.column + offset}, state.pattern);
  if (!found) return EditorMessage::NotFound;
  moveTo(state, *found);
  return EditorMessage::Found;
}

EditorMessage replaceMatches(EditorState& state, std::string_view target, std::string_view replacement,
                             const std::function<ReplaceAnswer()>& ask) {
  bool global = false;
  TextPosition from{state.activeView().line, state.activeView().column};
  for (;;) {
    const auto found = findForward(state.buffer, from, target);
    if (!found) return EditorMessage::NotFound;
    moveTo(state, *found);
    if (!global) {
      const ReplaceAnswer answer = ask();
      if (answer == ReplaceAnswer::Abort) return EditorMessage::None;
      if (answer == ReplaceAnswer::Reject) {
        // One column on, not past the whole match, so an overlapping match is still offered.
        from = TextPosition{found->line, found->column + 1};
        continue;
      }
      if (answer == ReplaceAnswer::Global) global = true;
    }
    LineSlot& l = state.buffer.line(found->line);
    const int newLength = l.length - static_cast<int>(target.size()) + static_cast<int>(replacement.size());
    // The line stays as it was, but replacements already made remain.
    if (newLength > kLineChars) return EditorMessage::OutOfRange;
    std::string text(l.content());
    text.replace(static_cast<size_t>(found->column - 1), target.size(), replacement);
    l.assign(text, static_cast<int16_t>(newLength));
    state.changed = true;
    // Goes on behind the inserted text, so replacing "a" by "aa" at column 3 continues at column 5
    // and cannot match its own result forever.
    from = TextPosition{found->line, found->column + static_cast<int>(replacement.size())};
  }
}

}  // namespace zv
