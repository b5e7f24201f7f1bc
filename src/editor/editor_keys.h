#pragma once
// The editor's keys: one table of {key, what it does, in which windows, handler}. A key that
// only changes text 1 says so in its windows column and is ignored in window 2; a key without a
// handler does nothing.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "editor/editor_state.h"

namespace zv {

struct Workbench;

// What the message row holds and when it is erased.
enum class MessageState {
  None,          // nothing
  UntilNextKey,  // a message, erased after the next key
  UntilMarked,   // "Enter Second Mark", kept until the marking is done
};

// One run of the editor: the workbench it runs on, its state, and the message row.
struct EditorSession {
  Workbench& wb;
  EditorState& state;
  std::string fileName;  // PID.CMD
  MessageState messageState = MessageState::None;
  bool leaving = false;  // alt-x was answered: the key loop ends
};

enum class KeyWindows { Both, FirstOnly };

struct EditorKey {
  int16_t code;  // scan code of an extended key; 13 Enter, 8 Backspace
  std::string_view action;
  KeyWindows windows;
  EditorMessage (*handler)(EditorSession&);  // null: the key does nothing
};

std::span<const EditorKey> editorKeys();
// The table's entry for the code, or null.
const EditorKey* findEditorKey(int16_t code);
// Runs the key in the active window as the table says.
EditorMessage runEditorKey(EditorSession& session, int16_t code);

// The editor's help topic (F7 and alt-h).
inline constexpr int kEditorHelpTopic = 6;

}  // namespace zv
