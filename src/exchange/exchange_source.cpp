/*
 * Serves lines and bytes held in memory, and gives byte sources a fallback for partial reads. In
 * both memory classes at_ is where the next read starts, and each call that consumes input moves
 * it on. It never passes the end of the data, which keeps the size subtractions from wrapping
 * around.
 */
#include "exchange/exchange_source.h"

#include <algorithm>
#include <cstring>

namespace zv {

LineStatus StringLines::read(std::string& line, size_t keep) {
  line.clear();
  if (at_ >= text_.size()) return LineStatus::End;
  const size_t end = text_.find('\n', at_);
  size_t length = (end == std::string::npos ? text_.size() : end) - at_;
  // The length test guards an empty line at offset 0, where end - 1 would wrap around.
  if (end != std::string::npos && length > 0 && text_[end - 1] == '\r') --length;
  line.assign(text_, at_, std::min(length, keep));
  // Passes the whole line even when keep has cut it, so the rest is not read as another line.
  at_ = end == std::string::npos ? text_.size() : end + 1;
  return LineStatus::Ok;
}

LineStatus StringLines::readRecord(std::string& record, size_t length) {
  const LineStatus status = read(record, length);
  // At End the record comes back all blank, since read() has emptied it.
  record.resize(length, ' ');
  return status;
}

bool StringLines::seek(int64_t position) {
  // The end of the text is a valid place; the next read there gives End.
  if (position < 0 || static_cast<uint64_t>(position) > text_.size()) return false;
  at_ = static_cast<size_t>(position);
  return true;
}

ByteStatus ByteSource::readSome(std::span<uint8_t> bytes, size_t& got) {
  got = 0;
  while (got < bytes.size()) {
    // Single bytes, because read() does not tell how many it consumed before an End.
    const ByteStatus status = read(bytes.subspan(got, 1));
    if (status == ByteStatus::Failed) return status;
    if (status == ByteStatus::End) break;
    ++got;
  }
  return got > 0 || bytes.empty() ? ByteStatus::Ok : ByteStatus::End;
}

ByteStatus StringBytes::readSome(std::span<uint8_t> bytes, size_t& got) {
  got = std::min(bytes.size(), bytes_.size() - at_);
  if (got > 0) std::memcpy(bytes.data(), bytes_.data() + at_, got);
  at_ += got;
  return got > 0 || bytes.empty() ? ByteStatus::Ok : ByteStatus::End;
}

ByteStatus StringBytes::read(std::span<uint8_t> bytes) {
  const size_t got = std::min(bytes.size(), bytes_.size() - at_);
  if (got > 0) std::memcpy(bytes.data(), bytes_.data() + at_, got);
  at_ += got;
  return got == bytes.size() ? ByteStatus::Ok : ByteStatus::End;
}

ByteStatus StringBytes::skip(size_t n) {
  const size_t passed = std::min(n, bytes_.size() - at_);
  at_ += passed;
  return passed == n ? ByteStatus::Ok : ByteStatus::End;
}

}  // namespace zv
