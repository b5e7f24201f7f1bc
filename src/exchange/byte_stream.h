#pragma once
// A file read or written as plain bytes, without records or lines: the worksheets the file
// manager exchanges with spreadsheet programs.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>

namespace zv {

enum class ByteStatus { Ok, End, Failed };

class ByteStream {
 public:
  ByteStream() = default;
  ~ByteStream() { close(); }
  ByteStream(const ByteStream&) = delete;
  ByteStream& operator=(const ByteStream&) = delete;

  // An existing file, read from its start.
  bool openForReading(const std::filesystem::path& path);
  // A new empty file (an older one of the name is emptied), written from its start.
  bool create(const std::filesystem::path& path);
  bool isOpen() const { return file_ != nullptr; }
  // False when bytes written could not all reach the file.
  bool close();

  // Exactly bytes.size() bytes. End: the file ended first (what was there has been consumed).
  ByteStatus read(std::span<uint8_t> bytes);
  // Passes over n bytes the same way.
  ByteStatus skip(size_t n);
  bool write(std::span<const uint8_t> bytes);
  bool rewind();
  // Ends the file at the current position, so nothing of a longer earlier content stays behind.
  bool truncateHere();
  bool flush();

 private:
  std::FILE* file_ = nullptr;
};

}  // namespace zv
