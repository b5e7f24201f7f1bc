#pragma once
// The text of a file of one matrix, written into its byte stream from the start in pieces of a
// bounded size, so that a large matrix never needs its whole text in memory; the file ends after
// it, so nothing of a longer earlier content stays behind.

#include <span>
#include <string>

#include "exchange/byte_stream.h"

namespace zv {

class TextFromStart {
 public:
  explicit TextFromStart(ByteStream& out) : out_(out), ok_(out.rewind()) {}

  // Where the text goes; pass() after each piece hands it to the stream once enough has come.
  std::string& text() { return text_; }
  void pass() {
    if (text_.size() >= kPiece) put();
  }
  // Writes the rest and ends the file there. False when the file did not take it all.
  bool end() {
    put();
    return ok_ && out_.truncateHere() && out_.flush();
  }

 private:
  static constexpr size_t kPiece = size_t{64} << 10;
  void put() {
    ok_ = ok_ && out_.write(std::span(reinterpret_cast<const uint8_t*>(text_.data()), text_.size()));
    text_.clear();
  }

  ByteStream& out_;
  bool ok_;
  std::string text_;
};

}  // namespace zv
