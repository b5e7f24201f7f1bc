#pragma once
// The Executive screen (text page 1): the command window rows 2..11 (typed lines on row 11,
// echoed source lines on row 10), the output window windowTop..21, the error line and message on
// rows 23 and 24. Every text a user wrote is drawn verbatim, "%" and all.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "executive/error_log.h"
#include "executive/executive_io.h"
#include "executive/messages.h"
#include "store/command_file.h"

namespace zv {

struct Workbench;

inline constexpr int kExecutiveTextPage = 1;
inline constexpr int kCommandLineHelp = 11;
inline constexpr int kErrorSeconds = 5;

class ExecutiveScreen final : public NumberedReportIo {
 public:
  ExecutiveScreen(Workbench& wb, ExecutiveLog& log);
  // An Analysis left by an exception or a hang-up still keeps the lines typed under SAVE.
  ~ExecutiveScreen() override;
  ExecutiveScreen(const ExecutiveScreen&) = delete;
  ExecutiveScreen& operator=(const ExecutiveScreen&) = delete;

  void drawScreen() override;
  std::optional<TypedLine> readDemandLine() override;
  void outputLine(std::string_view text) override;
  void pauseAfterOutput(int seconds) override;
  bool waitForKey(int helpTopic) override;
  void echoSourceLine(std::string_view text) override;
  // When the output window holds lines: "END OF RUN, PRESS ANY KEY" on row 24 until a key.
  void endOfRun() override;
  void prepareModuleScreen() override;
  void logLine(std::string_view text) override;
  void reportFileFailure(std::string_view text) override;

  // With Restart SAVE the lines typed in this Analysis replace the command file as they are
  // typed: the first one replaces PID.CMD durably (a temporary file renamed over it), each later
  // one is appended and synced at once. No line typed: the command file stays as it was. This
  // closes the command file (written whole once more when a line could not be added) and the
  // log. Runs once.
  void finish(bool interactive) override;

  const std::vector<std::string>& typedLines() const { return typed_; }

 private:
  void report(int shownNumber, int16_t line, const std::string& message) override;
  // SAVE: one typed line into the command file (and into typed_).
  void keepTypedLine(const std::string& line);
  void showCommandFileFailure(const std::string& error);
  // A failure of the log not told yet is shown.
  void tellLogFailure();

  Workbench& wb_;
  ExecutiveLog& log_;
  std::vector<std::string> typed_;  // SAVE: the lines typed, also those that did not translate
  GrowingCommandFile commandFile_;  // SAVE: PID.CMD from the first line typed
  bool failureShown_ = false;       // the last line could not be added, and the user was told
  bool finished_ = false;
  int outputLines_ = 0;  // lines shown in the output window in this Analysis
};

}  // namespace zv
