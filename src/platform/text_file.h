#pragma once
// Text files of lines: the print listing, the command file and the card decks of the file
// manager. Every line the program writes ends in \n; a reader also takes \r\n, and a last line
// without any line end. A line read as a record is cut at the record length and blank filled.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/file_layer.h"

namespace zv {

enum class LineStatus { Ok, End, Failed };

class TextFile {
 public:
  static constexpr size_t kRecordLength = 80;

  TextFile() = default;
  ~TextFile() { close(); }
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  // An existing file, to be read from its first line.
  bool openForReading(const std::filesystem::path& path);
  // A new empty file (an older one of the name is emptied), written from its start.
  bool create(const std::filesystem::path& path);
  // The file positioned after its last line, so that the next line written is added at the end;
  // created when it does not exist. A last line without its line end gets one first, so the
  // lines added never join it.
  bool openForAppend(const std::filesystem::path& path);

  bool isOpen() const { return file_ != nullptr; }
  // False when lines written could not all reach the file.
  bool close();

  // The next line without its line end. End: no line is left; Failed: the file cannot be read.
  LineStatus readLine(std::string& line);
  // The next line as a record of `length` characters.
  LineStatus readRecord(std::string& record, size_t length = kRecordLength);
  // Writes the text and a line end.
  bool writeLine(std::string_view line);
  // Hands the lines written so far to the operating system.
  bool flush();
  // Hands them over and waits until they are on the disk, so that a disk that refuses them
  // says so now.
  bool sync(FileLayer& files);

  // Where the next line starts; seek() comes back to such a place. -1 when it cannot be told.
  int64_t tell();
  bool seek(int64_t position);
  bool rewind() { return seek(0); }

  // Why the last operation failed.
  const std::string& error() const { return error_; }

 private:
  // Reads one line, keeping at most `keep` of its characters.
  LineStatus read(std::string& line, size_t keep);
  bool fail();

  std::FILE* file_ = nullptr;
  std::string error_;
};

}  // namespace zv
