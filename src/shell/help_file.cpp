/*
 * Reads fixed-size records, numbered from 1, from the first help file that opens in a list of
 * directories; with no file open the record count is 0 and a read gives nothing.
 */
#include "shell/help_file.h"

namespace zv {

bool HelpFile::open(const std::vector<std::filesystem::path>& directories) {
  close();
  for (const auto& dir : directories) {
    const auto path = dir / "ZEBVORA.HLP";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) continue;
    file_ = std::fopen(path.c_str(), "rb");
    if (file_ == nullptr) continue;
    const auto size = std::filesystem::file_size(path, ec);
    // The division drops a partial record at the end; an unknown size leaves the file open with no
    // records.
    recordCount_ = ec ? 0 : static_cast<int32_t>(size / kHelpRecordBytes);
    return true;
  }
  return false;
}

void HelpFile::close() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  recordCount_ = 0;
}

std::optional<HelpRecord> HelpFile::record(int32_t n) {
  if (file_ == nullptr || n < 1 || n > recordCount_) return std::nullopt;
  HelpRecord r;
  if (std::fseek(file_, static_cast<long>(n - 1) * static_cast<long>(kHelpRecordBytes), SEEK_SET) != 0 ||
      std::fread(r.data(), 1, r.size(), file_) != r.size())
    return std::nullopt;
  return r;
}

}  // namespace zv
