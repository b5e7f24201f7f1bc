#pragma once
// Files of fixed-size records, the layout Fortran programs use for direct-access files: the
// record size is given when the file is opened or created, record k (from 1) sits at byte
// (k - 1) x size. The help file (256-byte records) and the Executive's spool and instruction
// files (128-byte records) are such files. Errors are results with a reason, never exceptions.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <utility>

namespace zv {

struct DirectAccessResult {
  bool ok = true;
  std::string reason;  // why it failed; empty when ok
  explicit operator bool() const { return ok; }
  static DirectAccessResult success() { return {}; }
  static DirectAccessResult failure(std::string why) { return {false, std::move(why)}; }
};

class DirectAccessFile {
 public:
  DirectAccessFile() = default;
  ~DirectAccessFile() { close(); }
  DirectAccessFile(const DirectAccessFile&) = delete;
  DirectAccessFile& operator=(const DirectAccessFile&) = delete;

  // A new empty file of the name (an older one is emptied), for reading and writing.
  DirectAccessResult create(const std::filesystem::path& path, size_t recordSize);
  // An existing file, for reading and, when `writable`, writing.
  DirectAccessResult open(const std::filesystem::path& path, size_t recordSize, bool writable = false);
  // False when records written could not all reach the file.
  DirectAccessResult close();

  bool isOpen() const { return file_ != nullptr; }
  size_t recordSize() const { return recordSize_; }
  // The whole records the file holds.
  int64_t recordCount() const;

  // Record k into `buffer` (at least recordSize() bytes). A record beyond the end of the file,
  // or cut off by it, is a failed result.
  DirectAccessResult read(int64_t k, std::span<uint8_t> buffer);
  // Writes record k from `buffer` (its first recordSize() bytes; a shorter buffer is padded with
  // zero bytes). A record beyond the end extends the file; records skipped over read as zeros.
  DirectAccessResult write(int64_t k, std::span<const uint8_t> buffer);
  // Hands the records written so far to the operating system.
  DirectAccessResult flush();

 private:
  DirectAccessResult seekTo(int64_t k);
  std::FILE* file_ = nullptr;
  size_t recordSize_ = 0;
  int64_t bytes_ = 0;  // the file's length
  bool writable_ = false;
};

}  // namespace zv
