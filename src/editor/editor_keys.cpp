#include "editor/editor_keys.h"

#include <array>
#include <optional>
#include <vector>

#include "editor/command_file_editor.h"
#include "editor/editor_window.h"
#include "editor/line_blocks.h"
#include "editor/line_edits.h"
#include "editor/search_replace.h"
#include "platform/keys.h"
#include "screen/text_tools.h"
#include "platform/text_file.h"
#include "workbench/workbench.h"

namespace zv {

namespace {

constexpr int kPromptRow = 23;
constexpr int kPromptWidth = 50;  // the prompts end before the status column

struct Prompted {
  bool aborted = false;
  std::string text;
  int16_t number = 0;
};

Prompted prompt(EditorSession& s, int mode, std::string_view text) {
  Screen& screen = s.wb.screen;
  const FieldResult r =
      screen.promptField(mode, kPromptRow, 0, text, ' ', screen.letter(), screen.background(), kEditorHelpTopic);
  screen.showText(kPromptWidth, kPromptRow, 0, screen.letter(), screen.background(), " ");
  Prompted p;
  p.aborted = r.aborted;
  p.number = r.intValue;
  if (!r.aborted && mode == field::Text) p.text = std::string(screen.inputLine.first(r.intValue));
  return p;
}

EditorMessage cursorKey(EditorSession& s, int16_t code) {
  moveCursor(s.state, code);
  return EditorMessage::None;
}

EditorMessage toggleInsert(EditorSession& s, int16_t) {
  s.state.insertMode = !s.state.insertMode;
  return EditorMessage::None;
}

EditorMessage backspaceKey(EditorSession& s, int16_t) {
  backspace(s.state);
  return EditorMessage::None;
}

EditorMessage delKey(EditorSession& s, int16_t) { return deleteKey(s.state); }
EditorMessage enter(EditorSession& s, int16_t) { return enterKey(s.state); }

EditorMessage search(EditorSession& s, int16_t) {
  const Prompted p = prompt(s, field::Text, "Pattern:%");
  if (p.aborted || p.text.empty()) return EditorMessage::None;
  s.state.pattern = p.text;
  return searchPattern(s.state, 0);
}

EditorMessage searchAgain(EditorSession& s, int16_t) {
  if (s.state.pattern.empty()) return EditorMessage::None;
  return searchPattern(s.state, 1);
}

EditorMessage replace(EditorSession& s, int16_t) {
  s.state.changed = true;
  const Prompted target = prompt(s, field::Text, "Target:%");
  if (target.aborted || target.text.empty()) return EditorMessage::None;
  const Prompted replacement = prompt(s, field::Text, "Replacement:%");
  if (replacement.aborted) return EditorMessage::None;
  Screen& screen = s.wb.screen;
  eraseEditorMessage(s);
  screen.showText(0, 24, 0, screen.background(), screen.letter(), "(L)ocal, (G)lobal, (R)eject, alt-x:abort%");
  const auto ask = [&s, &screen]() {
    redrawEditor(s);
    char ch = 0;
    int16_t code = 0;
    const KeyOutcome outcome = screen.readKey(ch, code, 0);
    if (outcome == KeyOutcome::Abort) return ReplaceAnswer::Abort;
    if (outcome == KeyOutcome::Character && ch == 'L') return ReplaceAnswer::Local;
    if (outcome == KeyOutcome::Character && ch == 'G') return ReplaceAnswer::Global;
    return ReplaceAnswer::Reject;
  };
  const EditorMessage m = replaceMatches(s.state, target.text, replacement.text, ask);
  eraseEditorMessage(s);
  return m;
}

EditorMessage save(EditorSession& s, int16_t) {
  return saveCommandText(s) ? EditorMessage::None : EditorMessage::CannotWrite;
}

EditorMessage lineAbove(EditorSession& s, int16_t) { return insertLineAbove(s.state); }
EditorMessage lineBelow(EditorSession& s, int16_t) { return insertLineBelow(s.state); }
EditorMessage lineDelete(EditorSession& s, int16_t) {
  deleteLine(s.state);
  return EditorMessage::None;
}
EditorMessage lineRestore(EditorSession& s, int16_t) { return restoreLine(s.state); }
EditorMessage lineBlank(EditorSession& s, int16_t) {
  blankToEnd(s.state);
  return EditorMessage::None;
}
EditorMessage wordBeforeDelete(EditorSession& s, int16_t) {
  deleteWordBefore(s.state);
  return EditorMessage::None;
}
EditorMessage wordDelete(EditorSession& s, int16_t) {
  deleteWordUnder(s.state);
  return EditorMessage::None;
}

EditorMessage goTo(EditorSession& s, int16_t) {
  const Prompted p = prompt(s, field::Integer, "Line:%");
  if (p.aborted) return EditorMessage::None;
  return goToLine(s.state, p.number);
}

EditorMessage mark(EditorSession& s, int16_t) { return markLine(s.state); }
EditorMessage copy(EditorSession& s, int16_t) { return copyBlock(s.state); }
EditorMessage move(EditorSession& s, int16_t) { return moveBlock(s.state); }
EditorMessage blockDelete(EditorSession& s, int16_t) { return deleteBlock(s.state); }

EditorMessage window2(EditorSession& s, int16_t) { return enterWindow2(s.state); }
EditorMessage window1(EditorSession& s, int16_t) {
  enterWindow1(s.state);
  return EditorMessage::None;
}
EditorMessage oneWindow(EditorSession& s, int16_t) {
  hideWindow2(s.state);
  return EditorMessage::None;
}

// The file's lines as 80-character records, no more than `limit` of them: neither a line nor the
// number of lines read depends on how large the file is.
std::optional<std::vector<std::string>> readRecords(const std::filesystem::path& file, size_t limit) {
  TextFile in;
  if (!in.openForReading(file)) return std::nullopt;
  std::vector<std::string> lines;
  std::string record;
  while (lines.size() < limit) {
    const LineStatus status = in.readRecord(record);
    if (status == LineStatus::Failed) return std::nullopt;
    if (status == LineStatus::End) break;
    lines.push_back(record);
  }
  return lines;
}

EditorMessage readFile(EditorSession& s, int16_t) {
  for (;;) {
    const Prompted p = prompt(s, field::Text, "FILE :%");
    // "File Not Found" was for the name before: the new answer takes it away.
    if (s.messageState == 1) eraseEditorMessage(s);
    const std::string_view name = trimRight(p.text);
    if (p.aborted || name.empty()) return EditorMessage::None;
    const auto file = findTextFile(s.wb.workDir, name);
    // One line more than the buffer can take tells that the file did not fit.
    const size_t room = static_cast<size_t>(s.state.buffer.freeLines() + s.state.text(2).count) + 1;
    const auto lines = file ? readRecords(*file, room) : std::nullopt;
    if (!lines) {
      showEditorMessage(s, EditorMessage::FileNotFound);
      continue;
    }
    return readIntoWindow(s.state, *lines);
  }
}

// alt-x: a changed text asks first; aborting the question goes back to editing.
EditorMessage leave(EditorSession& s, int16_t) {
  if (!s.state.changed) {
    s.leaving = true;
    return EditorMessage::None;
  }
  const Prompted answer = prompt(s, field::Text, "Save Changes ? %");
  if (answer.aborted) return EditorMessage::None;
  if (answer.text.empty() || answer.text.front() != 'Y') {
    s.leaving = true;
    return EditorMessage::None;
  }
  // A text that cannot be written stays in the editor rather than being lost.
  if (!saveCommandText(s)) return EditorMessage::CannotWrite;
  s.leaving = true;
  return EditorMessage::None;
}

EditorMessage help(EditorSession& s, int16_t) {
  if (s.wb.screen.onHelp) s.wb.screen.onHelp(kEditorHelpTopic);
  return EditorMessage::None;
}

// alt-F1..alt-F10 are consecutive codes.
constexpr int16_t AltF2 = key::AltF1 + 1, AltF3 = key::AltF1 + 2, AltF4 = key::AltF1 + 3, AltF5 = key::AltF1 + 4, AltF6 = key::AltF1 + 5, AltF7 = key::AltF1 + 6, AltF8 = key::AltF1 + 7, AltF9 = key::AltF1 + 8, AltF10 = key::AltF1 + 9;

using K = KeyWindows;

constexpr std::array kKeys = std::to_array<EditorKey>({
    {key::Up, "cursor up a line", K::Both, cursorKey},
    {key::Down, "cursor down a line", K::Both, cursorKey},
    {key::Left, "cursor left", K::Both, cursorKey},
    {key::Right, "cursor right, up to the line's end", K::Both, cursorKey},
    {key::Home, "first line of the text", K::Both, cursorKey},
    {key::End, "last line of the text", K::Both, cursorKey},
    {key::PgUp, "a window back", K::Both, cursorKey},
    {key::PgDn, "a window on", K::Both, cursorKey},
    {key::CtrlPgUp, "half a window back", K::Both, cursorKey},
    {key::CtrlPgDn, "half a window on", K::Both, cursorKey},
    {key::CtrlHome, "top row of the window", K::Both, cursorKey},
    {key::CtrlEnd, "bottom row of the window", K::Both, cursorKey},
    {key::F5, "first non-blank of the line", K::Both, cursorKey},
    {key::F6, "end of the line", K::Both, cursorKey},
    {key::CtrlLeft, "previous word start", K::Both, cursorKey},
    {key::CtrlRight, "next word start", K::Both, cursorKey},
    {key::Insert, "insert or overwrite", K::Both, toggleInsert},
    {key::Backspace, "delete the character before the cursor", K::FirstOnly, backspaceKey},
    {key::Delete, "delete the character at the cursor, or join the next line", K::FirstOnly, delKey},
    {key::Enter, "new line, or split the line", K::FirstOnly, enter},
    {key::F10, "search", K::Both, search},
    {AltF10, "search again", K::Both, searchAgain},
    {key::AltS, "replace", K::FirstOnly, replace},
    {key::F4, "save", K::Both, save},
    {key::AltA, "empty line above", K::FirstOnly, lineAbove},
    {key::altLetter('b'), "empty line below", K::FirstOnly, lineBelow},
    {key::F9, "delete the line", K::FirstOnly, lineDelete},
    {key::AltD, "delete the line", K::FirstOnly, lineDelete},
    {key::altLetter('v'), "restore the last deleted line", K::FirstOnly, lineRestore},
    {AltF9, "blank to the line's end", K::FirstOnly, lineBlank},
    {AltF5, "delete the word before", K::FirstOnly, wordBeforeDelete},
    {AltF6, "delete the word", K::FirstOnly, wordDelete},
    {key::AltG, "go to a line", K::Both, goTo},
    {key::F8, "mark a line", K::Both, mark},
    {key::AltK, "mark a line", K::Both, mark},
    {key::AltC, "copy the block", K::FirstOnly, copy},
    {key::AltM, "move the block", K::FirstOnly, move},
    {AltF7, "delete the block", K::FirstOnly, blockDelete},
    {key::F2, "to window 2", K::Both, window2},
    {key::F1, "to window 1", K::Both, window1},
    {key::AltF1, "hide window 2", K::Both, oneWindow},
    {key::F3, "read a file", K::Both, readFile},
    {key::F7, "help", K::Both, help},
    {key::AltX, "leave, asking to save a changed text", K::Both, leave},
    // Keys without action.
    {AltF2, "nothing", K::Both, nullptr},
    {AltF3, "nothing", K::Both, nullptr},
    {AltF4, "nothing", K::Both, nullptr},
    {AltF8, "nothing", K::Both, nullptr},
    {key::AltF, "nothing", K::Both, nullptr},
    {key::altLetter('j'), "nothing", K::Both, nullptr},
    {key::altLetter('l'), "nothing", K::Both, nullptr},
    {key::altLetter('n'), "nothing", K::Both, nullptr},
    {39, "nothing", K::Both, nullptr},
    {40, "nothing", K::Both, nullptr},
    {41, "nothing", K::Both, nullptr},
    {42, "nothing", K::Both, nullptr},
    {43, "nothing", K::Both, nullptr},
    {74, "nothing", K::Both, nullptr},
    {76, "nothing", K::Both, nullptr},
    {78, "nothing", K::Both, nullptr},
});

}  // namespace

std::span<const EditorKey> editorKeys() { return kKeys; }

const EditorKey* findEditorKey(int16_t code) {
  for (const EditorKey& k : kKeys)
    if (k.code == code) return &k;
  return nullptr;
}

EditorMessage runEditorKey(EditorSession& session, int16_t code) {
  const EditorKey* k = findEditorKey(code);
  if (k == nullptr || k->handler == nullptr) return EditorMessage::None;
  if (k->windows == KeyWindows::FirstOnly && session.state.active != 1) return EditorMessage::None;
  return k->handler(session, code);
}

}  // namespace zv
