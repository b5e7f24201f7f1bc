/*
 * Wraps one stdio file and turns its results into a status or a bool, keeping the system's error
 * text. Most calls clear errno first, so that a failure reports its own cause and not an older
 * one. Opening or creating closes the file held before. Written bytes wait in stdio's buffer, so
 * truncating and syncing, which work on the descriptor, flush first.
 */
#include "exchange/byte_stream.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace zv {

// Returns false so that callers can end with `|| fail()`. It must run before another call changes
// errno.
bool ByteStream::fail() {
  error_ = errno != 0 ? std::strerror(errno) : "input/output error";
  return false;
}

bool ByteStream::openForReading(const std::filesystem::path& path) {
  close();
  errno = 0;
  file_ = std::fopen(path.c_str(), "rb");
  return file_ != nullptr || fail();
}

bool ByteStream::create(const std::filesystem::path& path) {
  close();
  errno = 0;
  // Empties an existing file; the mode also allows reading back what was written.
  file_ = std::fopen(path.c_str(), "w+b");
  return file_ != nullptr || fail();
}

bool ByteStream::close() {
  if (file_ == nullptr) return true;
  errno = 0;
  const bool ok = std::fclose(file_) == 0;
  // The pointer is dropped even when fclose fails, since the stream may not be used again.
  file_ = nullptr;
  return ok || fail();
}

// Ok means the whole span was filled; a file that ends part way gives End.
ByteStatus ByteStream::read(std::span<uint8_t> bytes) {
  if (file_ == nullptr) return ByteStatus::Failed;
  if (bytes.empty()) return ByteStatus::Ok;
  const size_t got = std::fread(bytes.data(), 1, bytes.size(), file_);
  if (got == bytes.size()) return ByteStatus::Ok;
  return std::ferror(file_) ? ByteStatus::Failed : ByteStatus::End;
}

// Reads and discards, so a file that is too short is noticed: 1200 bytes go as 512, 512 and 176.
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

ByteStatus ByteStream::readSome(std::span<uint8_t> bytes, size_t& got) {
  got = 0;
  if (file_ == nullptr) return ByteStatus::Failed;
  if (bytes.empty()) return ByteStatus::Ok;
  errno = 0;
  got = std::fread(bytes.data(), 1, bytes.size(), file_);
  // A short read still counts as Ok; End comes only with no bytes at all.
  if (got > 0) return ByteStatus::Ok;
  if (!std::ferror(file_)) return ByteStatus::End;
  fail();
  return ByteStatus::Failed;
}

bool ByteStream::write(std::span<const uint8_t> bytes) {
  if (file_ == nullptr) return false;
  errno = 0;
  return bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size() || fail();
}

bool ByteStream::rewind() {
  if (file_ == nullptr) return false;
  errno = 0;
  if (std::fseek(file_, 0, SEEK_SET) != 0) return fail();
  std::clearerr(file_);
  return true;
}

bool ByteStream::truncateHere() {
  if (!flush()) return false;
  errno = 0;
  const off_t at = ftello(file_);
  return (at >= 0 && ftruncate(fileno(file_), at) == 0) || fail();
}

bool ByteStream::flush() {
  if (file_ == nullptr) return false;
  errno = 0;
  return std::fflush(file_) == 0 || fail();
}

bool ByteStream::sync(FileLayer& files) {
  if (!flush()) return false;
  errno = 0;
  return files.sync(fileno(file_)) == 0 || fail();
}

}  // namespace zv
