#include "store/command_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "platform/work_directory.h"

namespace zv {
namespace {

std::string lastError() { return std::strerror(errno); }

// A hidden temporary file beside the target that replaces it only when all of it was written.
class DurableBytes {
 public:
  explicit DurableBytes(const std::filesystem::path& target) : target_(target) {}
  ~DurableBytes() { discard(); }
  DurableBytes(const DurableBytes&) = delete;
  DurableBytes& operator=(const DurableBytes&) = delete;

  bool open(std::string& error) {
    std::string temporary;
    fd_ = createDurableTemporary(target_, temporary, error);
    if (fd_ < 0) return false;
    temp_ = temporary;
    return true;
  }
  bool write(const char* data, size_t n, std::string& error) {
    while (n > 0) {
      const ssize_t w = ::write(fd_, data, n);
      if (w < 0) {
        if (errno == EINTR) continue;
        error = lastError();
        return false;
      }
      data += w;
      n -= static_cast<size_t>(w);
    }
    return true;
  }
  bool commit(std::string& error) {
    const bool synced = fsync(fd_) == 0;
    if (!synced) error = lastError();
    const bool closed = ::close(fd_) == 0;
    if (synced && !closed) error = lastError();
    fd_ = -1;
    if (!synced || !closed) return false;
    std::error_code ec;
    std::filesystem::rename(temp_, target_, ec);
    if (ec) {
      error = ec.message();
      return false;
    }
    temp_.clear();
    // The rename itself reaches the disk with the directory.
    syncDirectory(target_.parent_path());
    return true;
  }

 private:
  void discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) {
      std::error_code ec;
      std::filesystem::remove(temp_, ec);
    }
  }
  std::filesystem::path target_;
  std::filesystem::path temp_;
  int fd_ = -1;
};

// Writes all n bytes, going on after an interrupted or short write.
bool writeAll(int fd, const char* data, size_t n, std::string& error) {
  while (n > 0) {
    const ssize_t w = ::write(fd, data, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      error = lastError();
      return false;
    }
    data += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

// The mode a file written over `target` gets: the target's own, else 0666 less the umask.
mode_t modeReplacing(const std::filesystem::path& target) {
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) return st.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Makes a rename in the directory reach the disk.
bool syncDirectoryOf(const std::filesystem::path& file, std::string& error) {
  const std::filesystem::path dir = file.parent_path();
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = lastError();
    return false;
  }
  const bool synced = fsync(fd) == 0;
  if (!synced) error = lastError();
  ::close(fd);
  return synced;
}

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
  if (failed) error = lastError();
  std::fclose(f);
  return !failed;
}

}  // namespace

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
    if (!lastWithoutEnd && stop > start && bytes[stop - 1] == '\r') --stop;
    text.lines.emplace_back(bytes, start, stop - start);
    start = end + 1;
  }
  return text;
}

bool writeCommandFile(const std::filesystem::path& file, const std::vector<std::string>& lines,
                      std::string& error) {
  DurableBytes out(file);
  if (!out.open(error)) return false;
  for (const std::string& line : lines) {
    if (!out.write(line.data(), line.size(), error) || !out.write("\n", 1, error)) return false;
  }
  return out.commit(error);
}

bool copyFileDurably(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error) {
  std::string bytes;
  if (!readAll(from, bytes, error)) return false;
  DurableBytes out(to);
  return out.open(error) && out.write(bytes.data(), bytes.size(), error) && out.commit(error);
}

GrowingCommandFile::~GrowingCommandFile() {
  std::string ignored;
  close(ignored);
}

bool GrowingCommandFile::start(const std::filesystem::path& file, const std::vector<std::string>& lines,
                               std::string& error) {
  std::string ignored;
  close(ignored);
  std::string text;
  for (const std::string& line : lines) text += line + '\n';
  std::string temp = durableTemporaryPattern(file);
  const int fd = mkstemp(temp.data());
  if (fd < 0) {
    error = lastError();
    return false;
  }
  bool ok = fchmod(fd, modeReplacing(file)) == 0;
  if (!ok) error = lastError();
  ok = ok && writeAll(fd, text.data(), text.size(), error);
  if (ok && fsync(fd) != 0) {
    error = lastError();
    ok = false;
  }
  std::error_code ec;
  if (ok) std::filesystem::rename(temp, file, ec);
  if (ec) {
    error = ec.message();
    ok = false;
  }
  if (!ok) {
    ::close(fd);
    std::filesystem::remove(temp, ec);
    return false;
  }
  // The descriptor now names the command file itself; later lines go on at its end.
  fd_ = fd;
  if (!syncDirectoryOf(file, error)) {
    close(ignored);
    return false;
  }
  return true;
}

bool GrowingCommandFile::append(const std::string& line, std::string& error) {
  if (fd_ < 0) {
    error = "the command file is not open";
    return false;
  }
  const std::string text = line + '\n';
  bool ok = writeAll(fd_, text.data(), text.size(), error);
  if (ok && fdatasync(fd_) != 0) {
    error = lastError();
    ok = false;
  }
  if (!ok) {
    std::string ignored;
    close(ignored);
  }
  return ok;
}

bool GrowingCommandFile::close(std::string& error) {
  if (fd_ < 0) return true;
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) {
    error = lastError();
    return false;
  }
  return true;
}

}  // namespace zv
