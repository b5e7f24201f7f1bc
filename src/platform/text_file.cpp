/*
 * Reads and writes lines through one stdio stream, which each open function replaces after closing
 * the one before. Reading goes character by character through read(), which both readLine and
 * readRecord use, so line ends are judged in one place. Failures pass through fail(), which turns
 * errno into the text kept in error_. Using a file that is not open fails without changing that
 * text.
 */
#include "platform/text_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zv {

bool TextFile::fail() {
  // The open, write, flush, seek and close functions set errno to 0 first, so an older error is
  // not reported as theirs.
  error_ = errno != 0 ? std::strerror(errno) : "input/output error";
  return false;
}

bool TextFile::openForReading(const std::filesystem::path& path) {
  close();
  errno = 0;
  file_ = std::fopen(path.c_str(), "rb");
  return file_ != nullptr || fail();
}

bool TextFile::create(const std::filesystem::path& path) {
  close();
  errno = 0;
  file_ = std::fopen(path.c_str(), "wb");
  return file_ != nullptr || fail();
}

bool TextFile::openForAppend(const std::filesystem::path& path) {
  close();
  errno = 0;
  // Update mode: the last byte can be looked at, and every write goes to the end.
  file_ = std::fopen(path.c_str(), "a+b");
  if (file_ == nullptr) return fail();
  if (std::fseek(file_, 0, SEEK_END) != 0) return fail();
  const off_t size = ftello(file_);
  if (size < 0) return fail();
  // An empty file has no last byte to look at, and gets no line end.
  if (size > 0) {
    if (std::fseek(file_, -1, SEEK_END) != 0) return fail();
    const int last = std::fgetc(file_);
    if (last == EOF) return fail();
    // C demands a reposition between reading and writing on an update stream, even though the
    // position is already right.
    if (std::fseek(file_, 0, SEEK_END) != 0) return fail();
    if (last != '\n' && std::fputc('\n', file_) == EOF) return fail();
  }
  return true;
}

bool TextFile::close() {
  if (file_ == nullptr) return true;
  errno = 0;
  const bool ok = std::fclose(file_) == 0;
  // The stream is gone even when fclose fails, so the pointer is dropped either way and never
  // closed twice.
  file_ = nullptr;
  return ok || fail();
}

LineStatus TextFile::read(std::string& line, size_t keep) {
  line.clear();
  if (file_ == nullptr) return LineStatus::Failed;
  bool any = false;
  bool carriageReturn = false;  // held back until we know whether \n follows
  auto put = [&](char c) {
    // Characters beyond `keep` are dropped but still consumed, so the next read starts at the next
    // line.
    if (line.size() < keep) line.push_back(c);
  };
  for (;;) {
    const int c = std::fgetc(file_);
    if (c == EOF) {
      if (std::ferror(file_)) {
        fail();
        return LineStatus::Failed;
      }
      if (carriageReturn) put('\r');
      return any ? LineStatus::Ok : LineStatus::End;
    }
    any = true;
    if (c == '\n') return LineStatus::Ok;
    // A held \r not followed by \n is part of the text: "ab\r\r\n" gives "ab\r".
    if (carriageReturn) put('\r');
    carriageReturn = c == '\r';
    if (!carriageReturn) put(static_cast<char>(c));
  }
}

LineStatus TextFile::readLine(std::string& line) { return read(line, std::string::npos); }

LineStatus TextFile::readRecord(std::string& record, size_t length) {
  const LineStatus status = read(record, length);
  // At End the record comes back all blank, so the status must be looked at.
  record.resize(length, ' ');
  return status;
}

bool TextFile::writeLine(std::string_view line) {
  if (file_ == nullptr) return false;
  errno = 0;
  if ((!line.empty() && std::fwrite(line.data(), 1, line.size(), file_) != line.size()) ||
      std::fputc('\n', file_) == EOF)
    return fail();
  return true;
}

bool TextFile::flush() {
  if (file_ == nullptr) return false;
  errno = 0;
  return std::fflush(file_) == 0 || fail();
}

bool TextFile::sync(FileLayer& files) {
  if (!flush()) return false;
  errno = 0;
  // The sync works on the descriptor and cannot see stdio's buffer, hence the flush before it.
  return files.sync(fileno(file_)) == 0 || fail();
}

int64_t TextFile::tell() {
  if (file_ == nullptr) return -1;
  const off_t at = ftello(file_);
  if (at < 0) fail();
  return static_cast<int64_t>(at);
}

bool TextFile::seek(int64_t position) {
  if (file_ == nullptr || position < 0) return false;
  errno = 0;
  if (fseeko(file_, static_cast<off_t>(position), SEEK_SET) != 0) return fail();
  // fseeko clears the end-of-file mark but not the error mark, which read() would take for a new
  // failure at the next EOF.
  std::clearerr(file_);
  return true;
}

}  // namespace zv
