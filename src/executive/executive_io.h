#pragma once
// Everything the command language shows, logs or waits for, behind one interface, so that the same
// translation and execution run on the Executive screen (executive_screen) and, without a
// terminal, in a batch run; tests put a recording double in its place.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zv {

// A line typed on the DEMAND command line.
struct TypedLine {
  std::string text;         // upper-cased, as typed, its full length
  bool overflowed = false;  // more was typed than the line holds: text is what it took
  // The characters the line could not take belong to the statement, not to a comment after its
  // first "$": the statement cannot be read whole and is refused, and it is not kept.
  bool statementCut() const { return overflowed && text.find('$') == std::string::npos; }
};

class ExecutiveIo {
 public:
  virtual ~ExecutiveIo() = default;

  // The Executive screen of the first controller call (rows 0, 1, 12 and 22).
  virtual void drawScreen() = 0;

  // DEMAND: scrolls the command window and reads one typed line. With Restart SAVE a line that is
  // not empty and whose statement was not cut is kept for the command file. nullopt: alt-x.
  virtual std::optional<TypedLine> readDemandLine() = 0;

  // A translation error n (1..27) of the statement that starts on source line `line`: the error
  // line and the message with its argument (a number, one or two letters, an 8-character name, or
  // for message 14 the name and the keyword, 16 characters), shown and logged.
  virtual void reportTranslationError(int n, int16_t line, int16_t number, std::string_view letters,
                                      std::string_view name) = 0;
  // An execution error n (1..15, shown as 100 + n) of the instruction whose first source line is
  // `line`; a message that names something takes the name from ProblemState::nameArgument.
  virtual void reportExecutionError(int n, int16_t line) = 0;

  // One line of output: the output window scrolls up one line and the text appears on row 21.
  virtual void outputLine(std::string_view text) = 0;
  // The pause that lets a person read a line just shown (seconds; none in a batch run).
  virtual void pauseAfterOutput(int seconds) = 0;
  // Waits for a key (STEP before an instruction, PAUSE, a listing's full window). False: alt-x.
  virtual bool waitForKey(int helpTopic) = 0;
  // Echo: the command window scrolls up one line and the source line's first 79 characters
  // appear on row 10.
  virtual void echoSourceLine(std::string_view text) = 0;
  // Before a module is called for DISPLAY, EDIT, GET, PUT: text page 0, cleared.
  virtual void prepareModuleScreen() = 0;
  // One line appended to the Executive's log VORA.LOG (a log that cannot be written is told
  // once through reportFileFailure and loses its later lines).
  virtual void logLine(std::string_view text) = 0;
  // A file of the Analysis could not be written (a work file, the log): the text names the file
  // and the system's reason; shown on row 24, or in a batch run on the error stream, where it
  // fails the run.
  virtual void reportFileFailure(std::string_view text) = 0;

  // A RUN or STEP has ended by itself (after its last instruction, a STOP, an error or a failed
  // method), not by the user: results still on the screen stay until they have been read. A run
  // without a terminal goes on at once.
  virtual void endOfRun() {}

  // The user asked for the end of the Analysis (alt-x during an error's timed message or during a
  // long method): it ends at once, as after STOP, and no later message waits.
  bool stopRequested() const { return stopRequested_; }
  void requestStop() { stopRequested_ = true; }

  // How often it has waited for a person so far (an error's seconds, the pause after a line, a
  // key): a running program looks for alt-x after each. A run without a terminal never waits.
  int waits() const { return waits_; }
  // The end of the Analysis, on every way out: what the output keeps of it is written (the lines
  // typed under SAVE) and the log closed. `interactive` is false on the way out of a hang-up,
  // where nothing may be shown.
  virtual void finish(bool /*interactive*/) {}

 protected:
  void countWait() { ++waits_; }

 private:
  int waits_ = 0;
  bool stopRequested_ = false;
};

}  // namespace zv
