#pragma once
// The command-file editor: a full-screen editor of the problem's command file PID.CMD. On entry
// the matrices in memory are written and released, PID.BAK becomes a copy of PID.CMD; it returns
// when the user leaves with alt-x.

#include <filesystem>
#include <string_view>

#include "editor/editor_keys.h"
#include "screen/screen.h"

namespace zv {

struct Workbench;

void commandFileEditor(Workbench& wb);

// One key read by the key loop: runs it, shows the message it gives; leave is set when alt-x
// ends the editor.
struct KeyHandled {
  EditorMessage message = EditorMessage::None;
  bool leave = false;
};
KeyHandled handleEditorKey(EditorSession& session, KeyOutcome outcome, char ch, int16_t code);

// F4: text 1 (and the lines that were not loaded) written durably to PID.CMD. False, with
// changed left set, when the file cannot be written.
bool saveCommandText(EditorSession& session);

// The file a name typed for F3 means: a plain name of a regular file of the directory, as typed,
// or else the one file whose name matches it without regard to case. Without a path, refusal
// says why: FileNotFound, or SeveralFilesMatch when more than one file matches.
struct TextFileLookup {
  std::filesystem::path path;
  EditorMessage refusal = EditorMessage::None;
  explicit operator bool() const { return refusal == EditorMessage::None; }
};
TextFileLookup findTextFile(const std::filesystem::path& directory, std::string_view name);

// F3 once the name is typed: the records of the file the name means, as loading reads them, into
// the active window (readIntoWindow). A name that means no one file, or a file that cannot be
// read, reads nothing and gives FileNotFound or SeveralFilesMatch.
EditorMessage readTextFile(EditorSession& session, std::string_view name);

// Row 24 messages and the row 23 prompts of the editor.
void showEditorMessage(EditorSession& session, EditorMessage message);
void eraseEditorMessage(EditorSession& session);
// Draws the windows and the status column and puts the cursor in place.
void redrawEditor(EditorSession& session);

}  // namespace zv
