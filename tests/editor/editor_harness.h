#pragma once
// An editor state with texts set up line by line and keys run through the editor's own key
// handling, without the key loop's drawing: {lines, cursor, keys -> lines, cursor, message}.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor/command_file_editor.h"
#include "editor/editor_state.h"
#include "support/test_bench.h"

namespace zv::test {

struct EditorHarness {
  TestBench t;
  std::unique_ptr<EditorState> state = std::make_unique<EditorState>();
  EditorSession session{t.wb, *state, "ABC.CMD"};

  // Text 1 of exactly these lines (an empty string is a line of length 0); cursor on line 1.
  explicit EditorHarness(const std::vector<std::string>& lines = {""});
  // The cursor to line n (from 1) of the active text, column c; the line on the window's top row.
  void cursor(int line, int column);
  // Runs the keys (MemoryConsole script notation); the last message any of them gave.
  EditorMessage run(std::string_view keys);

  std::vector<std::string> lines(int window = 1) const;
  int cursorLine() const;  // from 1, in the active text
  int column() const { return state->view(state->active).column; }
  std::vector<bool> marked(int window = 1) const;
};

}  // namespace zv::test
