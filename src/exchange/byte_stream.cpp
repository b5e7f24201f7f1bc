#include "exchange/byte_stream.h"

#include <unistd.h>

#include <array>

namespace zv {

bool ByteStream::openForReading(const std::filesystem::path& path) {
  close();
  file_ = std::fopen(path.c_str(), "rb");
  return file_ != nullptr;
}

bool ByteStream::create(const std::filesystem::path& path) {
  close();
  file_ = std::fopen(path.c_str(), "w+b");
  return file_ != nullptr;
}

bool ByteStream::close() {
  if (file_ == nullptr) return true;
  const bool ok = std::fclose(file_) == 0;
  file_ = nullptr;
  return ok;
}

ByteStatus ByteStream::read(std::span<uint8_t> bytes) {
  if (file_ == nullptr) return ByteStatus::Failed;
  if (bytes.empty()) return ByteStatus::Ok;
  const size_t got = std::fread(bytes.data(), 1, bytes.size(), file_);
  if (got == bytes.size()) return ByteStatus::Ok;
  return std::ferror(file_) ? ByteStatus::Failed : ByteStatus::End;
}

ByteStatus ByteStream::skip(size_t n) {
  std::array<uint8_t, 512> discard;
  while (n > 0) {
    const size_t part = n < discard.size() ? n : discard.size();
    const ByteStatus status = read(std::span<uint8_t>(discard.data(), part));
    if (status != ByteStatus::Ok) return status;
    n -= part;
  }
  return ByteStatus::Ok;
}

bool ByteStream::write(std::span<const uint8_t> bytes) {
  if (file_ == nullptr) return false;
  return bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size();
}

bool ByteStream::rewind() {
  if (file_ == nullptr || std::fseek(file_, 0, SEEK_SET) != 0) return false;
  std::clearerr(file_);
  return true;
}

bool ByteStream::truncateHere() {
  if (file_ == nullptr || std::fflush(file_) != 0) return false;
  const off_t at = ftello(file_);
  return at >= 0 && ftruncate(fileno(file_), at) == 0;
}

bool ByteStream::flush() { return file_ != nullptr && std::fflush(file_) == 0; }

}  // namespace zv
