#pragma once
// The Executive's log VORA.LOG: the error lines and messages of an Analysis (and, with screen
// capture on, the instruction trace). A log that cannot be opened or written never stops the
// Analysis: the failure is told once (untoldFailure) and the later lines are dropped.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text_file.h"

namespace zv {

inline constexpr std::string_view kExecutiveLogName = "VORA.LOG";

class ExecutiveLog {
 public:
  // Opens the log empty: an older log is truncated, so that no stale lines of an earlier, longer
  // run follow the new ones. False when it could not be opened.
  bool open(const std::filesystem::path& directory);
  // Each line reaches the system at once, so a disk that refuses it is noticed at that line.
  void writeLine(std::string_view line);
  // False when the log could not be closed cleanly.
  bool close();
  bool isOpen() const { return file_.isOpen(); }
  // The failure of the log not told yet, as the message that tells it ("Cannot write VORA.LOG:
  // " and the reason); nullopt when there is none. Each failure is given out once.
  std::optional<std::string> untoldFailure();

 private:
  void failed();

  TextFile file_;
  std::string failure_;  // not told yet
  bool failedBefore_ = false;
};

}  // namespace zv
