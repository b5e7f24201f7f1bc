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

}  // namespace zv
