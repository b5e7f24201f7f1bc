/*
 * Finds the help file along a list of directories and hands out its records by number; the count
 * taken at open bounds later reads, and close resets it to 0.
 */
#include "platform/help_file.h"

namespace zv {

bool HelpFile::open(const std::vector<std::filesystem::path>& directories) {
  close();
  for (const auto& dir : directories) {
    if (!file_.open(dir / "ZEBVORA.HLP", kHelpRecordBytes)) continue;
    recordCount_ = static_cast<int32_t>(file_.recordCount());
    return true;
  }
  return false;
}

void HelpFile::close() {
  file_.close();
  recordCount_ = 0;
}

std::optional<HelpRecord> HelpFile::record(int32_t n) {
  if (!file_.isOpen() || n < 1 || n > recordCount_) return std::nullopt;
  HelpRecord r;
  if (!file_.read(n, r)) return std::nullopt;
  return r;
}

}  // namespace zv
