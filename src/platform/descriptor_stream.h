#pragma once
// An output stream over a file descriptor (the standard output and error of a run without a
// terminal) that remembers why a write failed, so that the run can tell at its end whether
// everything it wrote arrived.

#include <array>
#include <ostream>
#include <streambuf>

namespace zv {

class DescriptorBuffer : public std::streambuf {
 public:
  explicit DescriptorBuffer(int fd);
  // The errno of the first write that failed; 0 while every write arrived. After a failure the
  // rest is dropped: the reader has gone, or the file takes no more.
  int error() const { return error_; }

 protected:
  int_type overflow(int_type ch) override;
  int sync() override;

 private:
  bool drain();

  int fd_;
  int error_ = 0;
  std::array<char, 4096> buffer_{};
};

class DescriptorStream : public std::ostream {
 public:
  // The descriptor stays open when the stream goes.
  explicit DescriptorStream(int fd);
  // Hands everything written to the descriptor and says why that failed (an errno), or 0.
  int finish();

 private:
  DescriptorBuffer buffer_;
};

}  // namespace zv
