#include "editor/command_file_editor.h"

#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include "editor/editor_window.h"
#include "editor/line_blocks.h"
#include "editor/line_edits.h"
#include "platform/keys.h"
#include "platform/text_file.h"
#include "platform/work_directory.h"
#include "screen/text_tools.h"
#include "store/command_file.h"
#include "store/store_services.h"
#include "workbench/workbench.h"

namespace zv {

namespace {

constexpr int kMessageRow = 24;
constexpr int kMessageWidth = 45;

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

// Loads PID.CMD into text 1 and copies it to PID.BAK; the messages to show at entry.
std::vector<EditorMessage> loadCommandFile(EditorSession& s) {
  Workbench& wb = s.wb;
  std::vector<std::string> lines;
  std::vector<EditorMessage> messages;
  if (wb.problem.fileFlag(ProblemFile::Command) == 'Y') {
    std::string error;
    const auto read = readCommandFile(wb.workDir / s.fileName, error);
    if (!read) {
      // A file that is there but cannot be read is never edited: saving an empty text over it
      // would lose it.
      std::error_code ec;
      if (std::filesystem::exists(wb.workDir / s.fileName, ec)) return {EditorMessage::CannotRead};
    } else {
      lines = read->lines;
      const auto backup = problemFileName(wb.problem, ProblemFile::Backup);
      if (backup && copyFileDurably(wb.files(), wb.workDir / s.fileName, wb.workDir / *backup, error)) {
        wb.problem.fileFlag(ProblemFile::Backup) = 'Y';
      } else {
        // No copy of the file as it was: the user is told before a save replaces it.
        messages.push_back(EditorMessage::CannotWrite);
      }
    }
  }
  const LoadOutcome loaded = loadText(s.state, lines);
  if (loaded.overflow) messages.push_back(EditorMessage::InsufficientMemory);
  if (loaded.cut) messages.push_back(EditorMessage::LongLinesCut);
  return messages;
}

void runKeyLoop(EditorSession& s) {
  Screen& screen = s.wb.screen;
  for (;;) {
    redrawEditor(s);
    char ch = 0;
    int16_t code = 0;
    const KeyOutcome outcome = screen.readKey(ch, code, kEditorHelpTopic);
    if (handleEditorKey(s, outcome, ch, code).leave) return;
  }
}

}  // namespace

KeyHandled handleEditorKey(EditorSession& s, KeyOutcome outcome, char ch, int16_t code) {
  if (s.messageState == MessageState::UntilNextKey) eraseEditorMessage(s);
  KeyHandled handled;
  if (outcome == KeyOutcome::Abort || outcome == KeyOutcome::Special || code == key::Backspace) {
    handled.message = runEditorKey(s, code);
  } else if (static_cast<unsigned char>(ch) >= 32 && s.state.active == 1) {
    typeCharacter(s.state, ch);
  }
  if (handled.message != EditorMessage::None) showEditorMessage(s, handled.message);
  const Block& b = s.state.block;
  if (s.messageState == MessageState::UntilMarked && !(b.firstMark != 0 && b.secondMark == 0)) eraseEditorMessage(s);
  handled.leave = s.leaving;
  return handled;
}

void showEditorMessage(EditorSession& s, EditorMessage message) {
  Screen& screen = s.wb.screen;
  screen.showText(kMessageWidth, kMessageRow, 0, screen.letter(), screen.background(), " ");
  screen.showVerbatim(kMessageRow, 0, editorMessageText(message), screen.background(), screen.letter());
  s.messageState = message == EditorMessage::EnterSecondMark ? MessageState::UntilMarked : MessageState::UntilNextKey;
}

void eraseEditorMessage(EditorSession& s) {
  Screen& screen = s.wb.screen;
  screen.showText(kMessageWidth, kMessageRow, 0, screen.letter(), screen.background(), " ");
  s.messageState = MessageState::None;
}

void redrawEditor(EditorSession& s) {
  drawWindows(s.wb.screen, s.state);
  drawStatus(s.wb.screen, s.state);
  placeCursor(s.wb.screen, s.state);
}

bool saveCommandText(EditorSession& s) {
  std::string error;
  if (!writeCommandFile(s.wb.files(), s.wb.workDir / s.fileName, linesToSave(s.state), error)) return false;
  s.wb.problem.fileFlag(ProblemFile::Command) = 'Y';
  s.state.changed = false;
  return true;
}

TextFileLookup findTextFile(const std::filesystem::path& directory, std::string_view name) {
  // Only a plain name of the working directory: no path, nothing that is not a regular file (a
  // device or a pipe might never end a line).
  if (name.empty() || name == "." || name == ".." || name.find_first_of(std::string_view("/\\\0", 3)) != name.npos)
    return {{}, EditorMessage::FileNotFound};
  const NamedFile file = findFileAnyCase(directory, std::string(name));
  switch (file.lookup) {
    case NamedFile::Lookup::Found:
      return {directory / file.name};
    case NamedFile::Lookup::Ambiguous:
      return {{}, EditorMessage::SeveralFilesMatch};
    case NamedFile::Lookup::Missing:
      break;
  }
  return {{}, EditorMessage::FileNotFound};
}

EditorMessage readTextFile(EditorSession& s, std::string_view name) {
  const TextFileLookup file = findTextFile(s.wb.workDir, name);
  if (!file) return file.refusal;
  // One line more than the buffer can take tells that the file did not fit.
  const size_t room = static_cast<size_t>(s.state.buffer.freeLines() + s.state.text(2).count) + 1;
  const auto lines = readRecords(file.path, room);
  if (!lines) return EditorMessage::FileNotFound;
  return readIntoWindow(s.state, *lines);
}

void commandFileEditor(Workbench& wb) {
  const auto name = problemFileName(wb.problem, ProblemFile::Command);
  if (!name) return;
  // Nothing that is only in memory may be lost while the editor runs.
  saveAndReleaseAll(wb);

  auto state = std::make_unique<EditorState>();
  EditorSession session{wb, *state, *name};
  Screen& screen = wb.screen;
  screen.clearScreen(screen.letter(), screen.background());
  screen.showVerbatim(0, 0, session.fileName, screen.background(), screen.letter());
  const std::vector<EditorMessage> atEntry = loadCommandFile(session);
  if (!atEntry.empty() && atEntry.front() == EditorMessage::CannotRead) {
    showEditorMessage(session, atEntry.front());
    screen.waitFor(3);
    screen.clearScreen(screen.letter(), screen.background());
    return;
  }
  // Each message of the entry is told (no backup, lines not loaded, lines cut): all but the last
  // stand over the text for two seconds, the last stays until the next key.
  for (size_t i = 0; i < atEntry.size(); ++i) {
    showEditorMessage(session, atEntry[i]);
    if (i + 1 < atEntry.size()) {
      redrawEditor(session);
      screen.waitFor(2);
    }
  }
  try {
    runKeyLoop(session);
  } catch (const ConsoleClosed&) {
    // The terminal went away: a changed text is saved as F4 saves it; PID.BAK still holds the
    // file as it was at entry.
    if (state->changed) saveCommandText(session);
    throw;
  }
  screen.clearScreen(screen.letter(), screen.background());
}

}  // namespace zv
