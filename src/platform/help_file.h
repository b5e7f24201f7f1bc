#pragma once
// The help file ZEBVORA.HLP: fixed records of 256 bytes, record 1 the topic index, the others
// four lines of text each with a control character, linked record to record.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/direct_access_file.h"

namespace zv {

inline constexpr size_t kHelpRecordBytes = 256;
inline constexpr int kHelpLineChars = 62;
inline constexpr int kHelpTopics = 128;

using HelpRecord = std::array<uint8_t, kHelpRecordBytes>;

class HelpFile {
 public:
  HelpFile() = default;
  ~HelpFile() { close(); }
  HelpFile(const HelpFile&) = delete;
  HelpFile& operator=(const HelpFile&) = delete;

  // Opens the first ZEBVORA.HLP found in the directories, in order.
  bool open(const std::vector<std::filesystem::path>& directories);
  void close();
  bool isOpen() const { return file_.isOpen(); }
  // Record n (from 1), when the file has it whole.
  std::optional<HelpRecord> record(int32_t n);
  int32_t recordCount() const { return recordCount_; }

 private:
  DirectAccessFile file_;
  int32_t recordCount_ = 0;
};

}  // namespace zv
