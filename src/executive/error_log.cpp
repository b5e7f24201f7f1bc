/*
 * Writes the log line by line and keeps the first failure as a message until untoldFailure hands
 * it out; only open lets a later failure be told again.
 */
#include "executive/error_log.h"

#include <utility>

namespace zv {

void ExecutiveLog::failed() {
  // One full disk is one message, not one per line.
  if (!failedBefore_) failure_ = "Cannot write " + std::string(kExecutiveLogName) + ": " + file_.error();
  failedBefore_ = true;
}

bool ExecutiveLog::open(const std::filesystem::path& directory) {
  close();
  failure_.clear();
  failedBefore_ = false;
  if (file_.create(directory / kExecutiveLogName)) return true;
  failed();
  return false;
}

void ExecutiveLog::writeLine(std::string_view line) {
  if (!file_.isOpen()) return;
  if (file_.writeLine(line) && file_.flush()) return;
  // The reason is read from the file before it is closed; afterwards the isOpen test drops every
  // later line.
  failed();
  file_.close();
}

bool ExecutiveLog::close() {
  if (!file_.isOpen() || file_.close()) return true;
  failed();
  return false;
}

std::optional<std::string> ExecutiveLog::untoldFailure() {
  if (failure_.empty()) return std::nullopt;
  return std::exchange(failure_, std::string());
}

}  // namespace zv
