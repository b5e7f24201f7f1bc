#pragma once
// The Analysis's spool file PID.SPL: 128-byte direct-access records. Records 1..spoolLineCount
// hold the command lines copied at selection; the records after them hold merge/partition vector
// data as 64 little-endian 16-bit words.
//
// A command line record: bytes 1..80 the line's first 80 characters, blank filled; bytes 81..82
// (16-bit, little-endian) the column of the last non-blank character before the line's first "$"
// in the whole line as it stood in the command file (0 for a blank line or one that is all
// comment), so that statement text past the columns the reader takes is never dropped unnoticed,
// while a comment may run to any length.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/direct_access_file.h"

namespace zv {

inline constexpr size_t kSpoolRecordBytes = 128;
inline constexpr size_t kSpoolLineChars = 80;
inline constexpr size_t kSpoolWordsPerRecord = 64;

struct SpoolLine {
  std::array<char, kSpoolLineChars> text{};
  int16_t lastNonBlank = 0;  // before the first "$" in the whole line, 1-based; 0 when none
  std::string_view view() const { return std::string_view(text.data(), text.size()); }
};

using SpoolWords = std::array<int16_t, kSpoolWordsPerRecord>;

class SpoolFile {
 public:
  DirectAccessResult create(const std::filesystem::path& path);
  DirectAccessResult close() { return file_.close(); }
  bool isOpen() const { return file_.isOpen(); }
  // Hands the records written so far to the system, so that a disk that refuses them says so.
  DirectAccessResult flush() { return file_.flush(); }
  // The file's name, for messages.
  const std::string& name() const { return name_; }

  // Record k := the line (any length; see the record layout above).
  DirectAccessResult writeLine(int64_t k, std::string_view line);
  std::optional<SpoolLine> readLine(int64_t k);

  DirectAccessResult writeWords(int64_t k, const SpoolWords& words);
  std::optional<SpoolWords> readWords(int64_t k);

 private:
  DirectAccessFile file_;
  std::string name_;
};

}  // namespace zv
