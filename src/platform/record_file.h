#pragma once
// Sequential files of binary records in the layout Fortran programs use for unformatted
// sequential files: each record is a 4-byte little-endian length n, the n bytes, and the length
// again. Matrix files, the restart file and the capture file are such files.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "platform/file_layer.h"

namespace zv {

// Writes a whole record file durably: the records go to a hidden temporary file in the same
// directory, which replaces the target only when everything was written (commit). A writer that
// is destroyed without commit leaves the previous file as it was.
class RecordFileWriter {
 public:
  RecordFileWriter() = default;
  ~RecordFileWriter();
  RecordFileWriter(const RecordFileWriter&) = delete;
  RecordFileWriter& operator=(const RecordFileWriter&) = delete;

  bool open(FileLayer& files, const std::filesystem::path& target);
  bool write(std::span<const uint8_t> record);
  // Flushes, syncs and renames over the target; false (target untouched) on any error.
  bool commit();
  // Why the last operation failed.
  const std::string& error() const { return error_; }

 private:
  void discard();
  FileLayer* files_ = nullptr;
  std::filesystem::path target_;
  std::filesystem::path temp_;
  std::FILE* file_ = nullptr;
  bool failed_ = false;
  std::string error_;
};

// A record file that grows record by record (the capture file); created new when opened. Each
// record reaches the system when it is appended; one that cannot all be written is taken off
// again, so the file always ends after a whole record and a later one can still follow.
class RecordFileAppender {
 public:
  RecordFileAppender() = default;
  ~RecordFileAppender() { close(); }
  RecordFileAppender(const RecordFileAppender&) = delete;
  RecordFileAppender& operator=(const RecordFileAppender&) = delete;
  bool create(const std::filesystem::path& path);
  bool append(std::span<const uint8_t> record);
  bool isOpen() const { return fd_ >= 0; }
  // False when the file did not close cleanly.
  bool close();
  // Why the last operation failed.
  const std::string& error() const { return error_; }

 private:
  int fd_ = -1;
  std::string error_;
};

enum class RecordStatus { Ok, End, Damaged };

// Reads a record file from the start. A length marker that does not match its partner, a length
// beyond the file or beyond the longest record the caller can accept, or a record cut off by the
// end of the file makes the file Damaged; every later read says Damaged too. Nothing is allocated
// for a record before its length has passed those checks.
class RecordFileReader {
 public:
  RecordFileReader() = default;
  ~RecordFileReader();
  RecordFileReader(const RecordFileReader&) = delete;
  RecordFileReader& operator=(const RecordFileReader&) = delete;

  // False, with the reason in error(), when the file cannot be opened.
  bool open(const std::filesystem::path& path);
  RecordStatus next(std::vector<uint8_t>& record, size_t maxLength);
  const std::string& error() const { return error_; }

 private:
  std::FILE* file_ = nullptr;
  std::string error_;
  int64_t remaining_ = 0;  // bytes left in the file
  bool damaged_ = false;
};

// Little-endian field access for record layouts.
inline void putLe16(uint8_t* p, int16_t v) {
  const auto u = static_cast<uint16_t>(v);
  p[0] = static_cast<uint8_t>(u);
  p[1] = static_cast<uint8_t>(u >> 8);
}
inline void putLe32(uint8_t* p, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(u >> (8 * i));
}
inline int16_t getLe16(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }
inline int32_t getLe32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                              (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}
void putLeDouble(uint8_t* p, double v);
double getLeDouble(const uint8_t* p);

}  // namespace zv
