#include "executive/error_log.h"

namespace zv {

bool ExecutiveLog::open(const std::filesystem::path& directory) {
  close();
  return file_.create(directory / kExecutiveLogName);
}

void ExecutiveLog::writeLine(std::string_view line) {
  if (!file_.isOpen()) return;
  // A failed write closes the log, so that one full disk does not cost a failing call per line.
  if (!file_.writeLine(line)) file_.close();
}

void ExecutiveLog::close() {
  if (file_.isOpen()) file_.close();
}

}  // namespace zv
