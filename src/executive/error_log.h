#pragma once
// The Executive's log VORA.LOG: the error lines and messages of an Analysis (and, with screen
// capture on, the instruction trace). A log that cannot be opened or written never stops the
// Analysis: its lines are then dropped.

#include <filesystem>
#include <string_view>

#include "platform/text_file.h"

namespace zv {

inline constexpr std::string_view kExecutiveLogName = "VORA.LOG";

class ExecutiveLog {
 public:
  // Opens the log empty: an older log is truncated, so that no stale lines of an earlier, longer
  // run follow the new ones. False when it could not be opened (lines are then dropped).
  bool open(const std::filesystem::path& directory);
  void writeLine(std::string_view line);
  void close();
  bool isOpen() const { return file_.isOpen(); }

 private:
  TextFile file_;
};

}  // namespace zv
