/*
 * Writes, appends and reads files of length-framed records. The writer gathers small pieces in
 * memory and sends them in order through the FileLayer given to open(), so a file is complete only
 * after finish() succeeds. The appender and the reader call the system and stdio directly. Writer
 * failures and reader damage are remembered, and further records are refused until the next
 * open().
 */
#include "platform/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

#include "platform/work_directory.h"

namespace zv {

namespace {

std::string lastError() { return std::strerror(errno); }

constexpr size_t kWriteBuffer = 64 * 1024;
constexpr bool kLittleEndianHost = std::endian::native == std::endian::little;

}  // namespace

// Shifting puts the lowest byte first whatever the host's order: 1.0 has the bits
// 0x3FF0000000000000, so p[6] is 0xF0, p[7] is 0x3F and the rest are 0.
void putLeDouble(uint8_t* p, double v) {
  const auto bits = std::bit_cast<uint64_t>(v);
  for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(bits >> (8 * i));
}

double getLeDouble(const uint8_t* p) {
  uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(p[i]) << (8 * i);
  return std::bit_cast<double>(bits);
}

RecordFileWriter::~RecordFileWriter() {
  if (fd_ >= 0) files_->close(fd_);
}

// Keeps the first reason until open() resets it, and returns false so that callers can end a
// condition with it.
bool RecordFileWriter::fail(const std::string& why) {
  if (!failed_) error_ = why;
  failed_ = true;
  return false;
}

bool RecordFileWriter::open(FileLayer& files, const std::filesystem::path& path) {
  if (fd_ >= 0) files_->close(fd_);
  files_ = &files;
  length_ = 0;
  failed_ = false;
  error_.clear();
  buffer_.clear();
  // O_CREAT with the full mode lets the umask decide, as for any new file; a file that is there
  // keeps its mode.
  fd_ = files.open(path, O_WRONLY | O_CREAT, kNewFileMode);
  if (fd_ < 0) return fail(lastError());
  buffer_.reserve(kWriteBuffer);
  return true;
}

bool RecordFileWriter::drain() {
  if (buffer_.empty()) return true;
  std::string why;
  if (!writeAll(*files_, fd_, buffer_.data(), buffer_.size(), why)) return fail(why);
  buffer_.clear();
  return true;
}

bool RecordFileWriter::put(const void* bytes, size_t n) {
  if (fd_ < 0 || failed_) return false;
  length_ += static_cast<int64_t>(n);
  if (buffer_.size() + n <= kWriteBuffer) {
    const auto* p = static_cast<const uint8_t*>(bytes);
    buffer_.insert(buffer_.end(), p, p + n);
    return true;
  }
  // A block larger than the buffer goes straight from where it is.
  std::string why;
  // The same path serves a small block that no longer fits: with 65,000 bytes buffered, 1,000 more
  // would pass 65,536. Draining first keeps the bytes in order.
  return drain() && (writeAll(*files_, fd_, bytes, n, why) || fail(why));
}

// A 3-byte record takes 11 bytes in the file, an empty one just two zero markers. The first put()
// that fails stops the rest.
bool RecordFileWriter::write(std::span<const uint8_t> record) {
  uint8_t marker[4];
  putLe32(marker, static_cast<int32_t>(record.size()));
  return put(marker, 4) && (record.empty() || put(record.data(), record.size())) && put(marker, 4);
}

bool RecordFileWriter::writeValues(const double* values, size_t count) {
  uint8_t marker[4];
  putLe32(marker, static_cast<int32_t>(count * 8));
  if (!put(marker, 4)) return false;
  // On a little-endian host the doubles already lie in memory as the file needs them. Otherwise
  // they are converted in blocks of 64, so 100 values go as 64 and then 36.
  if constexpr (kLittleEndianHost) {
    if (count > 0 && !put(values, count * 8)) return false;
  } else {
    uint8_t block[512];
    for (size_t k = 0; k < count;) {
      const size_t n = std::min(count - k, sizeof block / 8);
      for (size_t i = 0; i < n; ++i) putLeDouble(&block[i * 8], values[k + i]);
      if (!put(block, n * 8)) return false;
      k += n;
    }
  }
  return put(marker, 4);
}

bool RecordFileWriter::finish(bool sync) {
  if (fd_ < 0) return false;
  // The old content may be longer than the new: it is cut off after the last record.
  bool ok = drain() && (files_->truncate(fd_, length_) == 0 || fail(lastError())) &&
            (!sync || files_->sync(fd_) == 0 || fail(lastError()));
  // fd_ is cleared before the close so that neither the destructor nor a later open() closes the
  // same descriptor number again.
  const int fd = fd_;
  fd_ = -1;
  if (files_->close(fd) != 0) ok = fail(lastError());
  return ok && !failed_;
}

bool RecordFileAppender::create(const std::filesystem::path& path) {
  close();
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kNewFileMode);
  if (fd_ < 0) error_ = lastError();
  return fd_ >= 0;
}

bool RecordFileAppender::append(std::span<const uint8_t> record) {
  if (fd_ < 0) return false;
  // The whole record is laid out first, so the loop has one run of bytes to continue through when
  // write() takes only part of it.
  std::vector<uint8_t> bytes(record.size() + 8);
  putLe32(bytes.data(), static_cast<int32_t>(record.size()));
  std::copy(record.begin(), record.end(), bytes.begin() + 4);
  putLe32(bytes.data() + 4 + record.size(), static_cast<int32_t>(record.size()));
  // A failed append goes back to this position. Cutting the file does not move the write position,
  // so without the seek after it the next record would leave a gap of zeros.
  const off_t end = ::lseek(fd_, 0, SEEK_CUR);
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error_ = n < 0 ? lastError() : "nothing written";
      // The part of the record that was written goes again, so the file ends after a whole one.
      if (end >= 0 && ::ftruncate(fd_, end) == 0) ::lseek(fd_, end, SEEK_SET);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

bool RecordFileAppender::close() {
  // Nothing open counts as success, so create() and the destructor can call this in either state.
  if (fd_ < 0) return true;
  const bool ok = ::close(fd_) == 0;
  if (!ok) error_ = lastError();
  fd_ = -1;
  return ok;
}

RecordFileReader::~RecordFileReader() {
  if (file_ != nullptr) std::fclose(file_);
}

bool RecordFileReader::open(const std::filesystem::path& path) {
  if (file_ != nullptr) std::fclose(file_);
  damaged_ = false;
  file_ = std::fopen(path.c_str(), "rb");
  if (file_ == nullptr) {
    error_ = lastError();
    return false;
  }
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  remaining_ = ec ? 0 : static_cast<int64_t>(size);
  return true;
}

RecordStatus RecordFileReader::next(std::vector<uint8_t>& record, size_t maxLength) {
  if (file_ == nullptr || damaged_) return RecordStatus::Damaged;
  if (remaining_ == 0) return RecordStatus::End;
  uint8_t head[4];
  uint8_t tail[4];
  if (remaining_ < 8 || std::fread(head, 1, 4, file_) != 4) {
    damaged_ = true;
    return RecordStatus::Damaged;
  }
  const int32_t n = getLe32(head);
  // The sign is tested before the cast, which would turn a negative length into a huge one. With
  // 20 bytes left, 8 belong to the markers, so n can be at most 12.
  if (n < 0 || n > remaining_ - 8 || static_cast<size_t>(n) > maxLength) {
    damaged_ = true;
    return RecordStatus::Damaged;
  }
  record.resize(static_cast<size_t>(n));
  if ((n > 0 && std::fread(record.data(), 1, record.size(), file_) != record.size()) ||
      std::fread(tail, 1, 4, file_) != 4 || getLe32(tail) != n) {
    damaged_ = true;
    return RecordStatus::Damaged;
  }
  // Counted down only after a whole record. At exactly 0 the next call reports End, while 1 to 7
  // leftover bytes are damage.
  remaining_ -= 8 + static_cast<int64_t>(n);
  return RecordStatus::Ok;
}

RecordStatus RecordFileReader::nextValues(double* values, size_t count) {
  if (file_ == nullptr || damaged_) return RecordStatus::Damaged;
  if (remaining_ == 0) return RecordStatus::End;
  const auto damaged = [this] {
    damaged_ = true;
    return RecordStatus::Damaged;
  };
  uint8_t head[4];
  uint8_t tail[4];
  if (remaining_ < 8 || std::fread(head, 1, 4, file_) != 4) return damaged();
  const int64_t n = getLe32(head);
  // The product is formed in 64 bits so that it cannot wrap where size_t is narrower; a count of 3
  // accepts only n = 24.
  if (n < 0 || n > remaining_ - 8 || static_cast<uint64_t>(n) != uint64_t{count} * 8) return damaged();
  if constexpr (kLittleEndianHost) {
    if (count > 0 && std::fread(values, 8, count, file_) != count) return damaged();
  } else {
    uint8_t block[512];
    for (size_t k = 0; k < count;) {
      const size_t m = std::min(count - k, sizeof block / 8);
      if (std::fread(block, 8, m, file_) != m) return damaged();
      for (size_t i = 0; i < m; ++i) values[k + i] = getLeDouble(&block[i * 8]);
      k += m;
    }
  }
  if (std::fread(tail, 1, 4, file_) != 4 || getLe32(tail) != n) return damaged();
  remaining_ -= 8 + n;
  return RecordStatus::Ok;
}

}  // namespace zv
