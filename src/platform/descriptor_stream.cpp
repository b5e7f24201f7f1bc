/*
 * Collects output in a fixed buffer that drain() passes to write(2) when it fills or the stream is
 * flushed. The first error sticks, and later drains write nothing and fail too. Destruction does
 * not flush, so finish() must follow the last output.
 */
#include "platform/descriptor_stream.h"

#include <unistd.h>

#include <cerrno>

namespace zv {

DescriptorBuffer::DescriptorBuffer(int fd) : fd_(fd) { setp(buffer_.data(), buffer_.data() + buffer_.size()); }

bool DescriptorBuffer::drain() {
  const char* at = pbase();
  const char* end = pptr();
  while (error_ == 0 && at < end) {
    const ssize_t n = ::write(fd_, at, static_cast<size_t>(end - at));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A return of 0 sets no errno, so EIO keeps the loss from looking like success.
      error_ = n < 0 ? errno : EIO;
      break;
    }
    at += n;
  }
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  return error_ == 0;
}

DescriptorBuffer::int_type DescriptorBuffer::overflow(int_type ch) {
  if (!drain()) return traits_type::eof();
  if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
  *pptr() = traits_type::to_char_type(ch);
  pbump(1);
  return ch;
}

int DescriptorBuffer::sync() { return drain() ? 0 : -1; }

// buffer_ is constructed after the base class, so it can be attached only here; rdbuf() also
// clears the bad state a null buffer sets.
DescriptorStream::DescriptorStream(int fd) : std::ostream(nullptr), buffer_(fd) { rdbuf(&buffer_); }

int DescriptorStream::finish() {
  flush();
  return buffer_.error();
}

}  // namespace zv
