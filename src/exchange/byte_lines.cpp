#include "exchange/byte_lines.h"

#include <algorithm>

namespace zv {

bool ByteLines::fill() {
  if (ended_ || failed_) return false;
  size_t got = 0;
  const ByteStatus status = in_.readSome(buffer_, got);
  at_ = 0;
  end_ = got;
  if (status == ByteStatus::Failed) failed_ = true;
  if (status == ByteStatus::End) ended_ = true;
  return got > 0;
}

LineRead ByteLines::next(std::string& line) {
  line.clear();
  bool any = false;
  for (;;) {
    if (at_ == end_ && !fill()) {
      if (failed_) return LineRead::Failed;
      if (!any) return LineRead::End;
      break;
    }
    any = true;
    const auto* from = buffer_.data() + at_;
    const auto* to = buffer_.data() + end_;
    const auto* newline = std::find(from, to, uint8_t{'\n'});
    const size_t length = static_cast<size_t>(newline - from);
    // One byte beyond the longest line is kept, so that a \r that ends a line of exactly the
    // longest length is still taken off below.
    if (line.size() + length > longest_ + 1) return LineRead::TooLong;
    line.append(reinterpret_cast<const char*>(from), length);
    at_ += length;
    if (newline != to) {
      ++at_;
      break;
    }
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() > longest_) return LineRead::TooLong;
  ++lineNumber_;
  return LineRead::Ok;
}

}  // namespace zv
