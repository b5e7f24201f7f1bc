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

// Writes a record file in place: the file is opened (made when it is missing, with the mode of a
// new file) without being emptied, the records go over its bytes from the start, and finish()
// cuts it to the length written. There is no temporary and no rename, so the file keeps its
// inode and its mode. A writer given up before finish() leaves a file of no use; the store
// writes this way only files whose use is decided elsewhere (working files, the keep file).
class RecordFileWriter {
 public:
  RecordFileWriter() = default;
  ~RecordFileWriter();
  RecordFileWriter(const RecordFileWriter&) = delete;
  RecordFileWriter& operator=(const RecordFileWriter&) = delete;

  bool open(FileLayer& files, const std::filesystem::path& path);
  bool write(std::span<const uint8_t> record);
  // One record of `count` values as little-endian IEEE doubles.
  bool writeValues(const double* values, size_t count);
  // Ends the file after the last record and closes it; with `sync` the file is on the disk
  // before it returns. False on any error of the writer, before or now.
  bool finish(bool sync);
  // Why the last operation failed.
  const std::string& error() const { return error_; }

 private:
  bool put(const void* bytes, size_t n);
  bool drain();
  bool fail(const std::string& why);
  FileLayer* files_ = nullptr;
  int fd_ = -1;
  std::vector<uint8_t> buffer_;
  int64_t length_ = 0;  // bytes written so far, buffered ones included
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
  // The next record, which must hold exactly `count` little-endian doubles, decoded into
  // values[0..count-1]; any other length is damage. The values may be partly overwritten when
  // the record turns out damaged.
  RecordStatus nextValues(double* values, size_t count);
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
