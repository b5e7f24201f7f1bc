#pragma once
// Search (F10, alt-F10) and replace (alt-S) in the active window's text: forward from the cursor
// to the end of the text, byte by byte, case sensitive, a match lying wholly inside one line.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "editor/editor_state.h"

namespace zv {

struct TextPosition {
  int16_t line = 0;
  int column = 1;
};

// The first match at or after (line, column), on that line from the column and on every
// following line from column 1.
std::optional<TextPosition> findForward(const TextBuffer& buffer, TextPosition from, std::string_view pattern);

// Searches for the state's pattern from the cursor column + offset (0 for F10, 1 for alt-F10);
// found, the cursor goes to the match. Message 10 or 2.
EditorMessage searchPattern(EditorState& state, int offset);

enum class ReplaceAnswer { Local, Global, Reject, Abort };

// Replaces the target by the replacement from the cursor on. At each match the cursor is on it and
// ask() decides, until global mode is on. A replacement that would make its line longer than 80
// characters is not made: message 3 and the command ends. Else it ends with message 2, or with
// none when ask() aborted.
EditorMessage replaceMatches(EditorState& state, std::string_view target, std::string_view replacement,
                             const std::function<ReplaceAnswer()>& ask);

}  // namespace zv
