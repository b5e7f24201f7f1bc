#pragma once
// Where an exchange-format reader takes its input from: a file of lines (card decks) or a stream
// of bytes (the files of one matrix: worksheets, Matrix Market, CSV), open in the file manager or
// held in memory, so that a reader runs the same over a file and over a string of bytes.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/text_file.h"

namespace zv {

// The two kinds of exchange file.
enum class StreamKind { Lines, Bytes };

enum class ByteStatus { Ok, End, Failed };

// Lines, with the line rules of TextFile: a line ends at \n, a \r before the \n is no part of it,
// and a last line may lack its line end.
class LineSource {
 public:
  virtual ~LineSource() = default;
  // The next line without its line end. End: no line is left; Failed: the input cannot be read.
  virtual LineStatus readLine(std::string& line) = 0;
  // The next line as a record of `length` characters: cut there, blank filled.
  virtual LineStatus readRecord(std::string& record, size_t length = TextFile::kRecordLength) = 0;
  // Where the next line starts; seek() comes back to such a place, and 0 is the first line.
  // tell() gives -1 when it cannot be told.
  virtual int64_t tell() = 0;
  virtual bool seek(int64_t position) = 0;
  bool rewind() { return seek(0); }
};

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Exactly bytes.size() bytes. End: the input ended first (what was there has been consumed).
  virtual ByteStatus read(std::span<uint8_t> bytes) = 0;
  // Passes over n bytes the same way.
  virtual ByteStatus skip(size_t n) = 0;
  // As many bytes as there are, up to bytes.size(); `got` tells how many. End: none was left. A
  // source that can hand over more than one byte at a time says so here.
  virtual ByteStatus readSome(std::span<uint8_t> bytes, size_t& got);
};

// The lines of an open text file.
class FileLines final : public LineSource {
 public:
  explicit FileLines(TextFile& file) : file_(file) {}
  LineStatus readLine(std::string& line) override { return file_.readLine(line); }
  LineStatus readRecord(std::string& record, size_t length = TextFile::kRecordLength) override {
    return file_.readRecord(record, length);
  }
  int64_t tell() override { return file_.tell(); }
  bool seek(int64_t position) override { return file_.seek(position); }

 private:
  TextFile& file_;
};

// The lines of a text held in memory; a position is the offset of a line's first character.
class StringLines final : public LineSource {
 public:
  explicit StringLines(std::string text) : text_(std::move(text)) {}
  LineStatus readLine(std::string& line) override { return read(line, std::string::npos); }
  LineStatus readRecord(std::string& record, size_t length = TextFile::kRecordLength) override;
  int64_t tell() override { return static_cast<int64_t>(at_); }
  bool seek(int64_t position) override;

 private:
  LineStatus read(std::string& line, size_t keep);
  std::string text_;
  size_t at_ = 0;
};

// Bytes held in memory.
class StringBytes final : public ByteSource {
 public:
  explicit StringBytes(std::string bytes) : bytes_(std::move(bytes)) {}
  ByteStatus read(std::span<uint8_t> bytes) override;
  ByteStatus skip(size_t n) override;
  ByteStatus readSome(std::span<uint8_t> bytes, size_t& got) override;

 private:
  std::string bytes_;
  size_t at_ = 0;
};

}  // namespace zv
