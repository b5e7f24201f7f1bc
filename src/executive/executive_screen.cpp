/*
 * Scrolls typed, echoed and output lines through two windows of one text page, with errors shown
 * below them. Under SAVE a typed line passes from readDemandLine to keepTypedLine, which holds it
 * in typed_ and then adds it to the command file. finish closes the log and that file, and falls
 * back on typed_ to write the file whole when it is not up to date. The destructor calls finish
 * too, which does nothing the second time.
 */
#include "executive/executive_screen.h"

#include <algorithm>
#include <filesystem>

#include "executive/messages.h"
#include "screen/text_tools.h"
#include "store/command_file.h"
#include "workbench/workbench.h"

namespace zv {

namespace {

constexpr int kFirstCommandRow = 2;
constexpr int kLastCommandRow = 11;
constexpr int kTypedRow = 11;
// One row above the typing row: the window scrolls before each echo, so the line echoed before has
// moved up by then.
constexpr int kEchoRow = 10;
constexpr int kOutputRow = 21;
constexpr int kErrorRow = 23;
constexpr int kMessageRow = 24;
constexpr int kLastColumn = 79;
// The log gets the error line cut to this many characters; the screen shows it whole.
constexpr size_t kLoggedErrorLine = 22;
constexpr size_t kEchoChars = 79;

}  // namespace

// After a normal end this finds finished_ set. Otherwise it passes false, so that no failure
// message is drawn on a console that may be gone.
ExecutiveScreen::~ExecutiveScreen() {
  try {
    finish(false);
  } catch (...) {
    // Leaving by an exception already; the typed lines are what could not be kept.
  }
}

void ExecutiveScreen::drawScreen() {
  Screen& s = wb_.screen;
  const int fg = s.letter();
  const int bg = s.background();
  s.setDisplayPage(kExecutiveTextPage);
  s.clearScreen(fg, bg);
  s.showText(0, 0, 0, fg, bg, "Executive Controller%");
  s.showText(80, 1, 0, fg, bg, "_");
  const ExecutiveState& ex = wb_.executive;
  // The rule on row 12 closes off the command window, which has lines to show only when statements
  // are typed or echoed.
  if (ex.runMode == run_mode::Demand || ex.echoChoice == echo_choice::Yes) s.showText(80, 12, 0, fg, bg, "_");
  s.showText(80, 22, 0, fg, bg, "_");
}

// No value means the user aborted the prompt; an empty line is returned like any other but not
// kept. Keeping happens before translation, so a statement that later fails to translate is in the
// file as well.
std::optional<TypedLine> ExecutiveScreen::readDemandLine() {
  Screen& s = wb_.screen;
  const int fg = s.letter();
  const int bg = s.background();
  s.scrollWindow(1, 1, fg, bg, kFirstCommandRow, 0, kLastCommandRow, kLastColumn);
  const FieldResult f = s.promptField(field::TextNoPrompt, kTypedRow, 0, "%", ' ', fg, bg, kCommandLineHelp);
  if (f.aborted) return std::nullopt;
  TypedLine line{std::string(s.inputLine.first(f.intValue)), f.overflowed};
  // A cut statement is not kept: its first 79 characters would run as a different statement.
  if (wb_.executive.restartChoice == restart_choice::Save && !line.text.empty() && !line.statementCut())
    keepTypedLine(line.text);
  return line;
}

void ExecutiveScreen::keepTypedLine(const std::string& line) {
  typed_.push_back(line);
  const std::optional<std::string> name = problemFileName(wb_.problem, ProblemFile::Command);
  std::string error = "no file name";
  // After a failure the next line writes the file whole again.
  const bool kept =
      name && (commandFile_.isOpen() ? commandFile_.append(line, error)
                                     : commandFile_.start(wb_.files(), wb_.workDir / *name, typed_, error));
  if (kept) {
    wb_.problem.fileFlag(ProblemFile::Command) = 'Y';
    // A later failure is a new run of failures and is told again.
    failureShown_ = false;
    return;
  }
  // One message for a run of failures: the lines stay in memory and are tried again.
  if (failureShown_) return;
  failureShown_ = true;
  showCommandFileFailure(error);
}

void ExecutiveScreen::showCommandFileFailure(const std::string& error) {
  wb_.screen.flashMessage(kMessageRow, 0, padTo(".CMD FILE NOT WRITTEN: " + error, 79) + "%", kErrorSeconds);
}

ExecutiveScreen::ExecutiveScreen(Workbench& wb, ExecutiveLog& log)
    : NumberedReportIo(wb.problem.nameArgument), wb_(wb), log_(log) {}

void ExecutiveScreen::report(int shownNumber, int16_t line, const std::string& message) {
  Screen& s = wb_.screen;
  const int fg = s.letter();
  const int bg = s.background();
  const std::string errorLine = errorLineText(shownNumber, line);
  // Logged before the wait, so the error's number and line are handed to the log even if the wait
  // is cut off by an exception.
  log_.writeLine(std::string_view(errorLine).substr(0, kLoggedErrorLine));
  if (stopRequested()) {
    // The Analysis is ending at the user's word: the error is kept in the log only.
    log_.writeLine(message);
    return;
  }
  s.showText(0, kErrorRow, 0, bg, fg, errorLine + "%");
  s.showVerbatim(kMessageRow, 0, message, bg, fg);
  countWait();
  if (s.waitForUnlessAbort(kErrorSeconds)) requestStop();
  // Blanks the message and one cell more, within the row: 30 characters clear 31 cells, 80 clear
  // 80.
  s.showText(static_cast<int>(std::min<size_t>(message.size() + 1, 80)), kMessageRow, 0, fg, bg, " ");
  s.showText(23, kErrorRow, 0, fg, bg, " ");
  log_.writeLine(message);
  // Comes last because a log failure is shown on the same row as the message just erased.
  tellLogFailure();
}

void ExecutiveScreen::reportFileFailure(std::string_view text) {
  countWait();
  wb_.screen.flashMessage(kMessageRow, 0, std::string(text.substr(0, kLastColumn)) + "%", kErrorSeconds);
}

void ExecutiveScreen::tellLogFailure() {
  if (const std::optional<std::string> failure = log_.untoldFailure()) reportFileFailure(*failure);
}

void ExecutiveScreen::outputLine(std::string_view text) {
  Screen& s = wb_.screen;
  const int fg = s.letter();
  const int bg = s.background();
  // Keeps the window on its own rows: a windowTop of 0 scrolls from row 2, one of 30 scrolls row
  // 21 alone.
  const int top = std::clamp<int>(wb_.executive.windowTop, kFirstCommandRow, kOutputRow);
  s.scrollWindow(1, 1, fg, bg, top, 0, kOutputRow, kLastColumn);
  // Output lines are the program's own layouts, which may still carry the end mark "%".
  s.showVerbatim(kOutputRow, 0, text.substr(0, text.find('%')), fg, bg);
  // endOfRun asks for a key only when this is above zero.
  ++outputLines_;
}

void ExecutiveScreen::endOfRun() {
  if (outputLines_ == 0) return;
  Screen& s = wb_.screen;
  s.showText(0, kMessageRow, 0, s.background(), s.letter(), "END OF RUN, PRESS ANY KEY%");
  countWait();
  char ch = 0;
  int16_t code = 0;
  // The outcome is not looked at: alt-x ends this wait like another key.
  s.readKey(ch, code, 0);
  s.showText(-1, kMessageRow, 0, s.letter(), s.background(), " ");
}

void ExecutiveScreen::pauseAfterOutput(int seconds) {
  // The run loop compares this count between instructions and polls for alt-x at once when it has
  // changed.
  countWait();
  wb_.screen.waitFor(seconds);
}

bool ExecutiveScreen::waitForKey(int helpTopic) {
  countWait();
  char ch = 0;
  int16_t code = 0;
  // Only an abort gives false, which the executor turns into the Aborted loop code at a STEP or
  // PAUSE wait.
  return wb_.screen.readKey(ch, code, helpTopic) != KeyOutcome::Abort;
}

void ExecutiveScreen::echoSourceLine(std::string_view text) {
  Screen& s = wb_.screen;
  const int fg = s.letter();
  const int bg = s.background();
  s.scrollWindow(1, 1, fg, bg, kFirstCommandRow, 0, kLastCommandRow, kLastColumn);
  s.showVerbatim(kEchoRow, 0, text.substr(0, std::min(text.size(), kEchoChars)), fg, bg);
}

void ExecutiveScreen::prepareModuleScreen() {
  Screen& s = wb_.screen;
  s.setDisplayPage(0);
  s.clearScreen(s.letter(), s.background());
}

void ExecutiveScreen::logLine(std::string_view text) {
  log_.writeLine(text);
  tellLogFailure();
}

void ExecutiveScreen::finish(bool interactive) {
  if (finished_) return;
  // Set before the work, so an exception halfway does not make the destructor repeat it.
  finished_ = true;
  // The log is closed ahead of the SAVE test, since it needs closing under every restart choice.
  if (!log_.close() && interactive) tellLogFailure();
  if (wb_.executive.restartChoice != restart_choice::Save || typed_.empty()) return;
  std::string error = "no file name";
  // Every line typed is on the disk already unless the last write failed; then the whole file
  // is written once more.
  const bool upToDate = commandFile_.isOpen();
  // close stands first in the condition so that it runs even when the file was not open.
  bool written = commandFile_.close(error) && upToDate;
  const std::optional<std::string> name = problemFileName(wb_.problem, ProblemFile::Command);
  if (!written) written = name && writeCommandFile(wb_.files(), wb_.workDir / *name, typed_, error);
  // Tests the disk rather than the write: after a failed rewrite an earlier command file may still
  // be there.
  if (name && std::filesystem::exists(wb_.workDir / *name)) wb_.problem.fileFlag(ProblemFile::Command) = 'Y';
  if (!written && interactive) showCommandFileFailure(error);
}

}  // namespace zv
