/*
 * Reads command files into lines and puts new contents in place so that a failure before the
 * rename leaves the old file as it was. Whole-file writes go through DurableBytes: open makes a
 * temporary, write fills it, and commit syncs, closes and renames it. GrowingCommandFile starts in
 * the same way but keeps its descriptor open after the rename, so that append can add and sync
 * single lines until a close or a failure ends it.
 */
#include "store/command_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/work_directory.h"

namespace zv {
namespace {

std::string lastError() { return std::strerror(errno); }

// A hidden temporary file beside the target that replaces it only when all of it was written.
class DurableBytes {
 public:
  DurableBytes(FileLayer& files, const std::filesystem::path& target) : files_(files), target_(target) {}
  // An early return after a failed step can leave an open descriptor and a temporary behind, and
  // this clears both; after a successful commit it finds nothing to do.
  ~DurableBytes() { discard(); }
  DurableBytes(const DurableBytes&) = delete;
  DurableBytes& operator=(const DurableBytes&) = delete;

  bool open(std::string& error) {
    std::string temporary;
    fd_ = createDurableTemporary(files_, target_, temporary, error);
    if (fd_ < 0) return false;
    temp_ = temporary;
    return true;
  }
  bool write(const char* data, size_t n, std::string& error) { return writeAll(files_, fd_, data, n, error); }
  // The sync comes before the rename, so that the target's name never stands for bytes that have
  // not been synced. The descriptor is closed even when the sync failed, and then the sync's error
  // is the one reported.
  bool commit(std::string& error) {
    const bool synced = files_.sync(fd_) == 0;
    if (!synced) error = lastError();
    const bool closed = files_.close(fd_) == 0;
    if (synced && !closed) error = lastError();
    fd_ = -1;
    if (!synced || !closed) return false;
    if (!replaceWithTemporary(files_, temp_, target_, error)) return false;
    temp_.clear();
    return true;
  }

 private:
  void discard() {
    if (fd_ >= 0) files_.close(fd_);
    fd_ = -1;
    if (!temp_.empty()) files_.remove(temp_);
  }
  FileLayer& files_;
  std::filesystem::path target_;
  std::filesystem::path temp_;
  int fd_ = -1;
};

bool readAll(const std::filesystem::path& file, std::string& bytes, std::string& error) {
  if (const FileProbe probe = probeFile(file); probe.kind != FileKind::Regular) {
    error = probeReason(probe);
    return false;
  }
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (f == nullptr) {
    error = lastError();
    return false;
  }
  char buffer[8192];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
  const bool failed = std::ferror(f) != 0;
  // Taken before fclose, which may change errno.
  if (failed) error = lastError();
  std::fclose(f);
  return !failed;
}

}  // namespace

// Cuts at each newline: "A\r\nB" gives A and B, "A\n" gives only A, "A\n\n" gives A and an empty
// line, and an empty file gives no lines.
std::optional<CommandLines> readCommandFile(const std::filesystem::path& file, std::string& error) {
  std::string bytes;
  if (!readAll(file, bytes, error)) return std::nullopt;
  CommandLines text;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    const bool lastWithoutEnd = end == std::string::npos;
    if (lastWithoutEnd) end = bytes.size();
    size_t stop = end;
    // A carriage return belongs to the line end only before a newline; as the last byte of the
    // file it stays in the line.
    if (!lastWithoutEnd && stop > start && bytes[stop - 1] == '\r') --stop;
    text.lines.emplace_back(bytes, start, stop - start);
    start = end + 1;
  }
  return text;
}

bool writeCommandFile(FileLayer& files, const std::filesystem::path& file, const std::vector<std::string>& lines,
                      std::string& error) {
  DurableBytes out(files, file);
  if (!out.open(error)) return false;
  for (const std::string& line : lines) {
    if (!out.write(line.data(), line.size(), error) || !out.write("\n", 1, error)) return false;
  }
  return out.commit(error);
}

bool copyFileDurably(FileLayer& files, const std::filesystem::path& from, const std::filesystem::path& to,
                     std::string& error) {
  std::string bytes;
  // The source is read whole before the temporary is made, and as raw bytes, so carriage returns
  // and a missing last line end survive the copy.
  if (!readAll(from, bytes, error)) return false;
  DurableBytes out(files, to);
  return out.open(error) && out.write(bytes.data(), bytes.size(), error) && out.commit(error);
}

GrowingCommandFile::~GrowingCommandFile() {
  std::string ignored;
  close(ignored);
}

bool GrowingCommandFile::start(FileLayer& files, const std::filesystem::path& file,
                               const std::vector<std::string>& lines, std::string& error) {
  std::string ignored;
  close(ignored);
  // Kept for append and close, so the file layer must outlive the open file.
  files_ = &files;
  std::string text;
  for (const std::string& line : lines) text += line + '\n';
  std::string temp;
  const int fd = createDurableTemporary(files, file, temp, error);
  if (fd < 0) return false;
  bool ok = writeAll(files, fd, text.data(), text.size(), error);
  if (ok && files.sync(fd) != 0) {
    error = lastError();
    ok = false;
  }
  if (!ok) {
    files.close(fd);
    files.remove(temp);
    return false;
  }
  // Once renamed, the descriptor names the command file itself; later lines go on at its end.
  fd_ = fd;
  if (!replaceWithTemporary(files, temp, file, error)) {
    close(ignored);
    files.remove(temp);  // nothing left to remove when only the directory's sync failed
    return false;
  }
  return true;
}

// After a failed write or sync the file may end in part of a line, so the descriptor is closed and
// later appends are refused until start writes everything anew.
bool GrowingCommandFile::append(const std::string& line, std::string& error) {
  if (fd_ < 0) {
    error = "the command file is not open";
    return false;
  }
  const std::string text = line + '\n';
  bool ok = writeAll(*files_, fd_, text.data(), text.size(), error);
  if (ok && files_->syncData(fd_) != 0) {
    error = lastError();
    ok = false;
  }
  if (!ok) {
    std::string ignored;
    close(ignored);
  }
  return ok;
}

// The member is cleared before the close is tried, so a failed close is not repeated on a number
// that may by then belong to another file. Closing when nothing is open succeeds.
bool GrowingCommandFile::close(std::string& error) {
  if (fd_ < 0) return true;
  const int fd = fd_;
  fd_ = -1;
  if (files_->close(fd) != 0) {
    error = lastError();
    return false;
  }
  return true;
}

}  // namespace zv
