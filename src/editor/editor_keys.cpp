/*
 * Turns a key code into an editing action: a constant table pairs each code with a description,
 * the windows it works in and a handler, and the dispatcher looks the code up, checks the active
 * window and calls the handler. Handlers share one EditorSession, and most pass straight on to the
 * line, block, search or window functions. Those that need typed input ask for it on the prompt
 * row first, in a nested key wait. What a handler returns is a message for the caller to show,
 * None meaning nothing to tell. Leaving works by setting a flag in the session, which
 * handleEditorKey reads after the handler returns and which ends the key loop.
 */
#include "editor/editor_keys.h"

#include <array>

#include "editor/command_file_editor.h"
#include "editor/editor_window.h"
#include "editor/line_blocks.h"
#include "editor/line_edits.h"
#include "editor/search_replace.h"
#include "platform/keys.h"
#include "screen/text_tools.h"
#include "workbench/workbench.h"

namespace zv {

namespace {

constexpr int kPromptRow = 23;
constexpr int kPromptWidth = 50;  // the prompts end before the status column

// The answer to one prompt. Check aborted first: after an abort text stays empty, just as it does
// after an empty answer.
struct Prompted {
  bool aborted = false;
  std::string text;
  // The value typed at an Integer prompt; after a Text prompt it is the number of characters
  // typed, because promptField reports both in intValue.
  int16_t number = 0;
};

// Asks on row 23 and waits for the answer. The mode decides which member of the result is
// meaningful: text for field::Text, number for field::Integer.
Prompted prompt(EditorSession& s, int mode, std::string_view text) {
  Screen& screen = s.wb.screen;
  const FieldResult r =
      screen.promptField(mode, kPromptRow, 0, text, ' ', screen.letter(), screen.background(), kEditorHelpTopic);
  // The prompt row is blanked before the answer is looked at, so an aborted prompt leaves nothing
  // behind either.
  screen.showText(kPromptWidth, kPromptRow, 0, screen.letter(), screen.background(), " ");
  Prompted p;
  p.aborted = r.aborted;
  p.number = r.intValue;
  // The input line belongs to the screen, so the answer is copied out. That lets replace hold its
  // target while it asks for the replacement.
  if (!r.aborted && mode == field::Text) p.text = std::string(screen.inputLine.first(r.intValue));
  return p;
}

// A key that only moves the cursor.
template <void (*motion)(EditorState&)>
EditorMessage cursorKey(EditorSession& s) {
  // The motion is a template argument, so each instantiation is a plain function of the handlers'
  // form and can stand in the key table without a wrapper of its own.
  motion(s.state);
  return EditorMessage::None;
}

EditorMessage toggleInsert(EditorSession& s) {
  s.state.insertMode = !s.state.insertMode;
  return EditorMessage::None;
}

EditorMessage backspaceKey(EditorSession& s) {
  backspace(s.state);
  return EditorMessage::None;
}

EditorMessage delKey(EditorSession& s) { return deleteKey(s.state); }
EditorMessage enter(EditorSession& s) { return enterKey(s.state); }

// An aborted or empty answer keeps the earlier pattern, so search again still works with it.
EditorMessage search(EditorSession& s) {
  const Prompted p = prompt(s, field::Text, "Pattern:%");
  if (p.aborted || p.text.empty()) return EditorMessage::None;
  // Stored before the search runs, so the pattern can be repeated even when this search finds
  // nothing.
  s.state.pattern = p.text;
  return searchPattern(s.state, 0);
}

// Repeats the stored pattern without a prompt. The second argument, 1 here and 0 in search, tells
// searchPattern that this is a repetition.
EditorMessage searchAgain(EditorSession& s) {
  if (s.state.pattern.empty()) return EditorMessage::None;
  return searchPattern(s.state, 1);
}

// Takes two prompts, then lets replaceMatches call back for a decision. An empty target ends the
// command, but an empty replacement is a valid answer and is passed on.
EditorMessage replace(EditorSession& s) {
  s.state.changed = true;
  const Prompted target = prompt(s, field::Text, "Target:%");
  if (target.aborted || target.text.empty()) return EditorMessage::None;
  const Prompted replacement = prompt(s, field::Text, "Replacement:%");
  if (replacement.aborted) return EditorMessage::None;
  Screen& screen = s.wb.screen;
  // Row 24 is shared with the editor's messages, so any message there goes first and its state is
  // reset before the choices are drawn.
  eraseEditorMessage(s);
  screen.showText(0, 24, 0, screen.background(), screen.letter(), "(L)ocal, (G)lobal, (R)eject, alt-x:abort%");
  // The text is redrawn before each question, so the user decides with the current text and cursor
  // in view. Any key other than L, G or the abort key counts as a rejection.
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
  // The choices were drawn without setting messageState, so no later key would remove them; they
  // must be erased here, before the caller shows the result.
  eraseEditorMessage(s);
  return m;
}

EditorMessage save(EditorSession& s) { return saveCommandText(s) ? EditorMessage::None : EditorMessage::CannotWrite; }

EditorMessage lineAbove(EditorSession& s) { return insertLineAbove(s.state); }
EditorMessage lineBelow(EditorSession& s) { return insertLineBelow(s.state); }
EditorMessage lineDelete(EditorSession& s) {
  deleteLine(s.state);
  return EditorMessage::None;
}
EditorMessage lineRestore(EditorSession& s) { return restoreLine(s.state); }
EditorMessage lineBlank(EditorSession& s) {
  blankToEnd(s.state);
  return EditorMessage::None;
}
EditorMessage wordBeforeDelete(EditorSession& s) {
  deleteWordBefore(s.state);
  return EditorMessage::None;
}
EditorMessage wordDelete(EditorSession& s) {
  deleteWordUnder(s.state);
  return EditorMessage::None;
}

// The number goes on as typed; what happens to one outside the text is up to goToLine.
EditorMessage goTo(EditorSession& s) {
  const Prompted p = prompt(s, field::Integer, "Line:%");
  if (p.aborted) return EditorMessage::None;
  return goToLine(s.state, p.number);
}

EditorMessage mark(EditorSession& s) { return markLine(s.state); }
EditorMessage copy(EditorSession& s) { return copyBlock(s.state); }
EditorMessage move(EditorSession& s) { return moveBlock(s.state); }
EditorMessage blockDelete(EditorSession& s) { return deleteBlock(s.state); }

EditorMessage window2(EditorSession& s) { return enterWindow2(s.state); }
EditorMessage window1(EditorSession& s) {
  enterWindow1(s.state);
  return EditorMessage::None;
}
EditorMessage oneWindow(EditorSession& s) {
  hideWindow2(s.state);
  return EditorMessage::None;
}

// F3: the prompt comes again after a name that reads nothing.
EditorMessage readFile(EditorSession& s) {
  for (;;) {
    // A refusal from the round before is still on row 24 while this prompt waits on row 23, so the
    // user sees why the question came back.
    const Prompted p = prompt(s, field::Text, "FILE :%");
    // The message was for the name before: the new answer takes it away.
    if (s.messageState == MessageState::UntilNextKey) eraseEditorMessage(s);
    // Trailing blanks are dropped, so "NOTES  " looks for "NOTES" and an answer of blanks alone
    // ends the command. The view points into p.text and is valid only within this round.
    const std::string_view name = trimRight(p.text);
    if (p.aborted || name.empty()) return EditorMessage::None;
    const EditorMessage m = readTextFile(s, name);
    // Just these two refusals ask again. Any other result, including a message from loading the
    // lines, ends the command and goes to the caller.
    if (m != EditorMessage::FileNotFound && m != EditorMessage::SeveralFilesMatch) return m;
    showEditorMessage(s, m);
  }
}

// alt-x: a changed text asks first; aborting the question goes back to editing.
EditorMessage leave(EditorSession& s) {
  if (!s.state.changed) {
    s.leaving = true;
    return EditorMessage::None;
  }
  const Prompted answer = prompt(s, field::Text, "Save Changes ? %");
  if (answer.aborted) return EditorMessage::None;
  // Only the first character counts: "YES" saves, while "N" or an empty answer leaves with the
  // changes dropped.
  if (answer.text.empty() || answer.text.front() != 'Y') {
    s.leaving = true;
    return EditorMessage::None;
  }
  // A text that cannot be written stays in the editor rather than being lost.
  if (!saveCommandText(s)) return EditorMessage::CannotWrite;
  // Reached only after a successful save.
  s.leaving = true;
  return EditorMessage::None;
}

EditorMessage help(EditorSession& s) {
  // onHelp may be unset, in which case the key does nothing.
  if (s.wb.screen.onHelp) s.wb.screen.onHelp(kEditorHelpTopic);
  return EditorMessage::None;
}

// alt-F1..alt-F10 are consecutive codes.
constexpr int16_t altF(int n) { return static_cast<int16_t>(key::AltF1 + n - 1); }

// Raw scan codes a keyboard may deliver as extended keys, which the editor takes and ignores: the
// keys ; ' ` left-shift \ and the keypad's - 5 +, named after the key that has the code.
namespace scan {
constexpr int16_t Semicolon = 39;
constexpr int16_t Apostrophe = 40;
constexpr int16_t BackQuote = 41;
constexpr int16_t LeftShift = 42;
constexpr int16_t Backslash = 43;
constexpr int16_t PadMinus = 74;
constexpr int16_t PadFive = 76;
constexpr int16_t PadPlus = 78;
}  // namespace scan

using K = KeyWindows;

// The lookup takes the first entry with a matching code, so a code must appear once; a second
// entry would never run. FirstOnly marks keys that change text 1, which window 2 must not trigger.
// A null handler makes a key known but without effect.
constexpr std::array kKeys = std::to_array<EditorKey>({
    {key::Up, "cursor up a line", K::Both, cursorKey<cursorUp>},
    {key::Down, "cursor down a line", K::Both, cursorKey<cursorDown>},
    {key::Left, "cursor left", K::Both, cursorKey<cursorLeft>},
    {key::Right, "cursor right, up to the line's end", K::Both, cursorKey<cursorRight>},
    {key::Home, "first line of the text", K::Both, cursorKey<cursorToFirstLine>},
    {key::End, "last line of the text", K::Both, cursorKey<cursorToLastLine>},
    {key::PgUp, "a window back", K::Both, cursorKey<windowBack>},
    {key::PgDn, "a window on", K::Both, cursorKey<windowOn>},
    {key::CtrlPgUp, "half a window back", K::Both, cursorKey<halfWindowBack>},
    {key::CtrlPgDn, "half a window on", K::Both, cursorKey<halfWindowOn>},
    {key::CtrlHome, "top row of the window", K::Both, cursorKey<cursorToTopRow>},
    {key::CtrlEnd, "bottom row of the window", K::Both, cursorKey<cursorToBottomRow>},
    {key::F5, "first non-blank of the line", K::Both, cursorKey<cursorToFirstNonBlank>},
    {key::F6, "end of the line", K::Both, cursorKey<cursorToLineEnd>},
    {key::CtrlLeft, "previous word start", K::Both, cursorKey<cursorToPreviousWord>},
    {key::CtrlRight, "next word start", K::Both, cursorKey<cursorToNextWord>},
    {key::Insert, "insert or overwrite", K::Both, toggleInsert},
    {key::Backspace, "delete the character before the cursor", K::FirstOnly, backspaceKey},
    {key::Delete, "delete the character at the cursor, or join the next line", K::FirstOnly, delKey},
    {key::Enter, "new line, or split the line", K::FirstOnly, enter},
    {key::F10, "search", K::Both, search},
    {altF(10), "search again", K::Both, searchAgain},
    {key::AltS, "replace", K::FirstOnly, replace},
    {key::F4, "save", K::Both, save},
    {key::AltA, "empty line above", K::FirstOnly, lineAbove},
    {key::altLetter('b'), "empty line below", K::FirstOnly, lineBelow},
    {key::F9, "delete the line", K::FirstOnly, lineDelete},
    {key::AltD, "delete the line", K::FirstOnly, lineDelete},
    {key::altLetter('v'), "restore the last deleted line", K::FirstOnly, lineRestore},
    {altF(9), "blank to the line's end", K::FirstOnly, lineBlank},
    {altF(5), "delete the word before", K::FirstOnly, wordBeforeDelete},
    {altF(6), "delete the word", K::FirstOnly, wordDelete},
    {key::AltG, "go to a line", K::Both, goTo},
    {key::F8, "mark a line", K::Both, mark},
    {key::AltK, "mark a line", K::Both, mark},
    {key::AltC, "copy the block", K::FirstOnly, copy},
    {key::AltM, "move the block", K::FirstOnly, move},
    {altF(7), "delete the block", K::FirstOnly, blockDelete},
    {key::F2, "to window 2", K::Both, window2},
    {key::F1, "to window 1", K::Both, window1},
    {key::AltF1, "hide window 2", K::Both, oneWindow},
    {key::F3, "read a file", K::Both, readFile},
    {key::F7, "help", K::Both, help},
    {key::AltX, "leave, asking to save a changed text", K::Both, leave},
    // Keys without action.
    {altF(2), "nothing", K::Both, nullptr},
    {altF(3), "nothing", K::Both, nullptr},
    {altF(4), "nothing", K::Both, nullptr},
    {altF(8), "nothing", K::Both, nullptr},
    {key::AltF, "nothing", K::Both, nullptr},
    {key::altLetter('j'), "nothing", K::Both, nullptr},
    {key::altLetter('l'), "nothing", K::Both, nullptr},
    {key::altLetter('n'), "nothing", K::Both, nullptr},
    {scan::Semicolon, "nothing", K::Both, nullptr},
    {scan::Apostrophe, "nothing", K::Both, nullptr},
    {scan::BackQuote, "nothing", K::Both, nullptr},
    {scan::LeftShift, "nothing", K::Both, nullptr},
    {scan::Backslash, "nothing", K::Both, nullptr},
    {scan::PadMinus, "nothing", K::Both, nullptr},
    {scan::PadFive, "nothing", K::Both, nullptr},
    {scan::PadPlus, "nothing", K::Both, nullptr},
});

}  // namespace

std::span<const EditorKey> editorKeys() { return kKeys; }

// Gives a pointer into the constant table, valid for the whole run, or null for a code not listed.
const EditorKey* findEditorKey(int16_t code) {
  for (const EditorKey& k : kKeys)
    if (k.code == code) return &k;
  return nullptr;
}

// An unknown code, a key without action and a FirstOnly key pressed in window 2 all end the same
// way: nothing changes and no message is given.
EditorMessage runEditorKey(EditorSession& session, int16_t code) {
  const EditorKey* k = findEditorKey(code);
  if (k == nullptr || k->handler == nullptr) return EditorMessage::None;
  if (k->windows == KeyWindows::FirstOnly && session.state.active != 1) return EditorMessage::None;
  return k->handler(session);
}

}  // namespace zv
