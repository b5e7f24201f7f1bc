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

bool writeMarked(std::FILE* f, std::span<const uint8_t> record) {
  uint8_t marker[4];
  putLe32(marker, static_cast<int32_t>(record.size()));
  return std::fwrite(marker, 1, 4, f) == 4 &&
         (record.empty() || std::fwrite(record.data(), 1, record.size(), f) == record.size()) &&
         std::fwrite(marker, 1, 4, f) == 4;
}

}  // namespace

void putLeDouble(uint8_t* p, double v) {
  const auto bits = std::bit_cast<uint64_t>(v);
  for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(bits >> (8 * i));
}

double getLeDouble(const uint8_t* p) {
  uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(p[i]) << (8 * i);
  return std::bit_cast<double>(bits);
}

RecordFileWriter::~RecordFileWriter() { discard(); }

void RecordFileWriter::discard() {
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!temp_.empty()) {
    files_->remove(temp_);
    temp_.clear();
  }
}

bool RecordFileWriter::open(FileLayer& files, const std::filesystem::path& target) {
  discard();
  files_ = &files;
  target_ = target;
  failed_ = false;
  std::string temporary;
  const int fd = createDurableTemporary(files, target, temporary, error_);
  if (fd < 0) {
    failed_ = true;
    return false;
  }
  temp_ = temporary;
  file_ = fdopen(fd, "wb");
  if (file_ == nullptr) {
    ::close(fd);
    error_ = lastError();
    failed_ = true;
    discard();
    return false;
  }
  return true;
}

bool RecordFileWriter::write(std::span<const uint8_t> record) {
  if (file_ == nullptr || failed_) return false;
  if (!writeMarked(file_, record)) {
    error_ = lastError();
    failed_ = true;
    return false;
  }
  return true;
}

bool RecordFileWriter::commit() {
  if (file_ == nullptr || failed_) {
    discard();
    return false;
  }
  const bool flushed = std::fflush(file_) == 0 && files_->sync(fileno(file_)) == 0;
  if (!flushed) error_ = lastError();
  const bool closed = std::fclose(file_) == 0;
  if (flushed && !closed) error_ = lastError();
  file_ = nullptr;
  if (!flushed || !closed) {
    discard();
    return false;
  }
  if (files_->rename(temp_, target_) != 0) {
    error_ = lastError();
    discard();
    return false;
  }
  temp_.clear();
  // The rename reaches the disk only with the directory.
  files_->syncDirectory(target_.parent_path());
  return true;
}

bool RecordFileAppender::create(const std::filesystem::path& path) {
  close();
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kNewFileMode);
  if (fd_ < 0) error_ = lastError();
  return fd_ >= 0;
}

bool RecordFileAppender::append(std::span<const uint8_t> record) {
  if (fd_ < 0) return false;
  std::vector<uint8_t> bytes(record.size() + 8);
  putLe32(bytes.data(), static_cast<int32_t>(record.size()));
  std::copy(record.begin(), record.end(), bytes.begin() + 4);
  putLe32(bytes.data() + 4 + record.size(), static_cast<int32_t>(record.size()));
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
  remaining_ -= 8 + static_cast<int64_t>(n);
  return RecordStatus::Ok;
}

}  // namespace zv
