#pragma once
// The lines of a byte source, for the text formats kept in files of one matrix: a line ends at
// \n, a \r at its end is no part of it, and a last line may lack its line end. A line longer
// than the reader takes is refused without holding more of it than that, so a file that is one
// endless line (a damaged or sparse file) is never read whole into memory.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "exchange/exchange_source.h"

namespace zv {

enum class LineRead { Ok, End, TooLong, Failed };

class ByteLines {
 public:
  // The longest line the text formats take: 16 MB.
  static constexpr size_t kLongestLine = size_t{16} << 20;

  explicit ByteLines(ByteSource& in, size_t longest = kLongestLine) : in_(in), longest_(longest) {}

  // The next line without its line end. TooLong: the line goes on beyond `longest` bytes; no
  // more of the source is read then.
  LineRead next(std::string& line);
  // The number of the line last given, from 1.
  int64_t lineNumber() const { return lineNumber_; }

 private:
  // Refills the buffer; false at the end of the source or when it failed (`failed_`).
  bool fill();

  ByteSource& in_;
  size_t longest_;
  std::vector<uint8_t> buffer_ = std::vector<uint8_t>(size_t{64} << 10);
  size_t at_ = 0;
  size_t end_ = 0;
  bool ended_ = false;
  bool failed_ = false;
  int64_t lineNumber_ = 0;
};

}  // namespace zv
