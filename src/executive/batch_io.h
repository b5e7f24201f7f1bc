#pragma once
// The command language without a terminal: every line the output window would show goes to the
// output stream, every error to the error stream as the two lines rows 23 and 24 would show, and
// nothing waits (no timed pause, no key).

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "executive/error_log.h"
#include "executive/executive_io.h"
#include "executive/messages.h"

namespace zv {

struct Workbench;

class BatchIo final : public NumberedReportIo {
 public:
  BatchIo(Workbench& wb, ExecutiveLog& log, std::ostream& out, std::ostream& err);

  void drawScreen() override {}
  // A batch run is RUN mode: no line is ever typed.
  std::optional<TypedLine> readDemandLine() override { return std::nullopt; }
  void outputLine(std::string_view text) override;
  void pauseAfterOutput(int /*seconds*/) override {}
  // PAUSE and a full listing window go on at once.
  bool waitForKey(int /*helpTopic*/) override { return true; }
  void echoSourceLine(std::string_view /*text*/) override {}
  void prepareModuleScreen() override {}
  void logLine(std::string_view text) override;
  void reportFileFailure(std::string_view text) override;

  // One line of the program's own on the error stream, after everything output so far.
  void message(std::string_view text);

  // Translation and execution errors reported so far.
  int errorsReported() const { return errors_; }
  // A file of the Analysis could not be written.
  bool fileFailed() const { return fileFailed_; }
  // A failure of the log not told yet goes to the error stream.
  void tellLogFailure();

 private:
  void report(int shownNumber, int16_t line, const std::string& text) override;

  Workbench& wb_;
  ExecutiveLog& log_;
  std::ostream& out_;
  std::ostream& err_;
  int errors_ = 0;
  bool fileFailed_ = false;
};

}  // namespace zv
