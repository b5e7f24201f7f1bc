#include "executive/batch_io.h"

#include "executive/messages.h"
#include "workbench/workbench.h"

namespace zv {

namespace {

constexpr size_t kRowWidth = 80;
constexpr size_t kLoggedErrorLine = 22;

// A text as one screen row shows it: cut at the row's end, trailing blanks dropped.
std::string_view asRow(std::string_view text) {
  text = text.substr(0, kRowWidth);
  const size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

}  // namespace

BatchIo::BatchIo(Workbench& wb, ExecutiveLog& log, std::ostream& out, std::ostream& err)
    : NumberedReportIo(wb.problem.nameArgument), wb_(wb), log_(log), out_(out), err_(err) {}

void BatchIo::message(std::string_view text) {
  out_.flush();
  err_ << text << '\n';
  err_.flush();
}

void BatchIo::report(int shownNumber, int16_t line, const std::string& text) {
  ++errors_;
  const std::string errorLine = errorLineText(shownNumber, line);
  message(asRow(errorLine));
  message(asRow(text));
  log_.writeLine(std::string_view(errorLine).substr(0, kLoggedErrorLine));
  log_.writeLine(text);
  tellLogFailure();
}

void BatchIo::logLine(std::string_view text) {
  log_.writeLine(text);
  tellLogFailure();
}

void BatchIo::reportFileFailure(std::string_view text) {
  fileFailed_ = true;
  message(text);
}

void BatchIo::tellLogFailure() {
  if (const std::optional<std::string> failure = log_.untoldFailure()) reportFileFailure(*failure);
}

void BatchIo::outputLine(std::string_view text) {
  // Output lines are the program's own layouts, which may still carry the end mark "%".
  out_ << asRow(text.substr(0, text.find('%'))) << '\n';
  // Output nobody reads any more: the signal that says so stops the run at once.
  if (!out_) wb_.console.pollInput();
}

}  // namespace zv
