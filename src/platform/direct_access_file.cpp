/*
 * Reads and writes numbered fixed-size records through one stdio stream. create() or open() sets
 * the stream, the record size and the tracked length bytes_, on which the bounds check in read()
 * and the gap filling in write() both depend. Every transfer first positions the stream through
 * seekTo(), so records can be taken in any order. Written records may sit in the stdio buffer, so
 * a full disk may show only at flush() or close().
 */
#include "platform/direct_access_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/work_directory.h"

namespace zv {
namespace {

// The system's reason when it gave one, else what failed.
std::string systemReason(const char* what) {
  // Callers set errno to 0 before the call they report on, because stdio can fail without setting
  // it; a stale value would then give a false reason.
  const int e = errno;
  return e != 0 ? std::string(std::strerror(e)) : std::string(what);
}

}  // namespace

DirectAccessResult DirectAccessFile::create(const std::filesystem::path& path, size_t recordSize) {
  close();
  if (recordSize == 0) return DirectAccessResult::failure("record size is zero");
  errno = 0;
  file_ = std::fopen(path.c_str(), "w+b");
  if (file_ == nullptr) return DirectAccessResult::failure(systemReason("cannot create file"));
  recordSize_ = recordSize;
  bytes_ = 0;
  writable_ = true;
  return DirectAccessResult::success();
}

DirectAccessResult DirectAccessFile::open(const std::filesystem::path& path, size_t recordSize, bool writable) {
  close();
  if (recordSize == 0) return DirectAccessResult::failure("record size is zero");
  // Checked before fopen, which on Linux would also open a directory for reading.
  if (const FileProbe probe = probeFile(path); probe.kind != FileKind::Regular)
    return DirectAccessResult::failure(probeReason(probe));
  errno = 0;
  file_ = std::fopen(path.c_str(), writable ? "r+b" : "rb");
  if (file_ == nullptr) return DirectAccessResult::failure(systemReason("cannot open file"));
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  recordSize_ = recordSize;
  // When the size cannot be had the length counts as 0, so read() refuses every record as beyond
  // the end.
  bytes_ = ec ? 0 : static_cast<int64_t>(size);
  writable_ = writable;
  return DirectAccessResult::success();
}

DirectAccessResult DirectAccessFile::close() {
  if (file_ == nullptr) return DirectAccessResult::success();
  errno = 0;
  const bool ok = std::fclose(file_) == 0;
  // The stream is gone even when fclose fails, so the pointer is dropped either way and a second
  // close() does nothing.
  file_ = nullptr;
  recordSize_ = 0;
  bytes_ = 0;
  writable_ = false;
  return ok ? DirectAccessResult::success() : DirectAccessResult::failure(systemReason("cannot close file"));
}

int64_t DirectAccessFile::recordCount() const {
  if (file_ == nullptr || recordSize_ == 0) return 0;
  // Integer division leaves out a partial record at the end: 300 bytes in records of 128 count as
  // 2.
  return bytes_ / static_cast<int64_t>(recordSize_);
}

// Expects an open file and k of at least 1, which read() and write() check first. With records of
// 128 bytes, k = 3 gives offset 256.
DirectAccessResult DirectAccessFile::seekTo(int64_t k) {
  const int64_t offset = (k - 1) * static_cast<int64_t>(recordSize_);
  errno = 0;
  if (std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0)
    return DirectAccessResult::failure(systemReason("cannot position file"));
  return DirectAccessResult::success();
}

DirectAccessResult DirectAccessFile::read(int64_t k, std::span<uint8_t> buffer) {
  if (file_ == nullptr) return DirectAccessResult::failure("file is not open");
  if (k < 1) return DirectAccessResult::failure("record number below 1");
  if (buffer.size() < recordSize_) return DirectAccessResult::failure("buffer shorter than a record");
  if (k > recordCount()) return DirectAccessResult::failure("record beyond the end of the file");
  // Besides finding the record, this is the repositioning that C requires between writing and
  // reading on the same update stream.
  if (auto r = seekTo(k); !r) return r;
  errno = 0;
  if (std::fread(buffer.data(), 1, recordSize_, file_) != recordSize_)
    return DirectAccessResult::failure(systemReason("record cut off by the end of the file"));
  return DirectAccessResult::success();
}

DirectAccessResult DirectAccessFile::write(int64_t k, std::span<const uint8_t> buffer) {
  if (file_ == nullptr) return DirectAccessResult::failure("file is not open");
  if (!writable_) return DirectAccessResult::failure("file is open for reading only");
  if (k < 1) return DirectAccessResult::failure("record number below 1");
  // The zero-filled copy has exactly one record's length, so a short buffer is never read past its
  // end and a long one is cut.
  std::vector<uint8_t> record(recordSize_, 0);
  std::memcpy(record.data(), buffer.data(), std::min(buffer.size(), recordSize_));
  // Records skipped over are written as zeros, so the file has no holes of unknown content.
  const int64_t size = static_cast<int64_t>(recordSize_);
  // With 128-byte records and a length of 300, writing k = 4 first adds 84 zeros to reach 384,
  // completing the partial third record; the write itself then brings the length to 512.
  if ((k - 1) * size > bytes_) {
    errno = 0;
    if (std::fseek(file_, 0, SEEK_END) != 0) return DirectAccessResult::failure(systemReason("cannot position file"));
    const std::vector<uint8_t> zeros(static_cast<size_t>((k - 1) * size - bytes_), 0);
    if (std::fwrite(zeros.data(), 1, zeros.size(), file_) != zeros.size())
      return DirectAccessResult::failure(systemReason("cannot extend file"));
    bytes_ = (k - 1) * size;
  }
  if (auto r = seekTo(k); !r) return r;
  errno = 0;
  if (std::fwrite(record.data(), 1, record.size(), file_) != record.size())
    return DirectAccessResult::failure(systemReason("cannot write record"));
  // Rewriting an earlier record must not shrink the tracked length, hence the maximum.
  bytes_ = std::max(bytes_, k * size);
  return DirectAccessResult::success();
}

DirectAccessResult DirectAccessFile::flush() {
  if (file_ == nullptr) return DirectAccessResult::failure("file is not open");
  errno = 0;
  if (std::fflush(file_) != 0) return DirectAccessResult::failure(systemReason("cannot flush file"));
  return DirectAccessResult::success();
}

}  // namespace zv
