#pragma once
// A file read or written as plain bytes, without records or lines: the files of one matrix the
// file manager exchanges with spreadsheet and numeric programs (worksheets, Matrix Market, CSV).

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>

#include "exchange/exchange_source.h"
#include "platform/file_layer.h"

namespace zv {

class ByteStream final : public ByteSource {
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
  ByteStatus read(std::span<uint8_t> bytes) override;
  // Passes over n bytes the same way.
  ByteStatus skip(size_t n) override;
  ByteStatus readSome(std::span<uint8_t> bytes, size_t& got) override;
  bool write(std::span<const uint8_t> bytes);
  bool rewind();
  // Ends the file at the current position, so nothing of a longer earlier content stays behind.
  bool truncateHere();
  bool flush();
  // Hands the bytes written to the system and waits until they are on the disk.
  bool sync(FileLayer& files);

  // Why the last operation failed.
  const std::string& error() const { return error_; }

 private:
  bool fail();
  std::FILE* file_ = nullptr;
  std::string error_;
};

}  // namespace zv
