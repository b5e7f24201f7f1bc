#pragma once
// Everything the editor knows while it runs: the buffer with its two texts, each window's view of
// its text and cursor, the block, the modes. Lives for one run of the editor.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/editor_messages.h"
#include "editor/text_buffer.h"

namespace zv {

inline constexpr int kFullHeight = 20;
inline constexpr int kSplitHeight = 10;

// What one window shows and where its cursor is: the line on its top row, the cursor's line and
// its column 1..80. The cursor's screen row follows from the two lines.
struct WindowView {
  int16_t top = 0;
  int16_t line = 0;
  int16_t column = 1;
};

// The marked block: from the first to the second mark, walking forward, in the text of `window`.
struct Block {
  int16_t firstMark = 0;   // 0 = no marks
  int16_t secondMark = 0;  // 0 = not yet set
  int window = 1;
  int16_t size = 0;
  bool complete() const { return firstMark != 0 && secondMark != 0; }
};

struct EditorState {
  TextBuffer buffer;
  std::array<TextChain, 2> texts{};   // text 1 (the command file), text 2 (the second window)
  std::array<WindowView, 2> views{};
  bool text2Exists = false;
  bool split = false;
  int active = 1;  // 1 or 2
  bool insertMode = true;
  bool changed = false;  // text 1 changed since the last save
  Block block;
  std::string pattern;  // the last search pattern
  // Lines of the command file beyond what the buffer holds: written back after text 1, unchanged.
  std::vector<std::string> unloaded;

  int height() const { return split ? kSplitHeight : kFullHeight; }
  TextChain& text(int window) { return texts.at(static_cast<size_t>(window - 1)); }
  const TextChain& text(int window) const { return texts.at(static_cast<size_t>(window - 1)); }
  WindowView& view(int window) { return views.at(static_cast<size_t>(window - 1)); }
  const WindowView& view(int window) const { return views.at(static_cast<size_t>(window - 1)); }
  TextChain& activeText() { return text(active); }
  WindowView& activeView() { return view(active); }
  LineSlot& cursorLine() { return buffer.line(activeView().line); }
};

struct LoadOutcome {
  bool overflow = false;  // more lines than the buffer holds (kept in `unloaded`)
  bool cut = false;       // a line longer than 80 characters was cut
};
// Fills text 1 of a fresh state with the lines of a file (80 characters each, a blank line
// keeping one blank), or with one empty line when there are none; the cursor on line 1, column 1.
LoadOutcome loadText(EditorState& state, const std::vector<std::string>& lines);

// The lines F4 writes: every line of text 1 with a length, then the lines that were not loaded.
std::vector<std::string> linesToSave(const EditorState& state);

}  // namespace zv
