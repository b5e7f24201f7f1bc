/*
 * Forwards each file operation to its system call and leaves the result and errno for the caller
 * to read. writeAll() builds on the virtual write(), so a derived layer's short or failing writes
 * pass through the same loop.
 */
#include "platform/file_layer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace zv {

int FileLayer::open(const std::filesystem::path& path, int flags, unsigned mode) {
  return ::open(path.c_str(), flags | O_CLOEXEC, static_cast<mode_t>(mode));
}

int64_t FileLayer::write(int fd, const void* bytes, size_t n) { return ::write(fd, bytes, n); }

int FileLayer::truncate(int fd, int64_t length) { return ::ftruncate(fd, static_cast<off_t>(length)); }

int FileLayer::changeMode(int fd, unsigned mode) { return ::fchmod(fd, static_cast<mode_t>(mode)); }

int FileLayer::sync(int fd) { return ::fsync(fd); }

int FileLayer::syncData(int fd) { return ::fdatasync(fd); }

int FileLayer::close(int fd) { return ::close(fd); }

int FileLayer::rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  return std::rename(from.c_str(), to.c_str());
}

int FileLayer::remove(const std::filesystem::path& path) { return ::unlink(path.c_str()); }

int FileLayer::syncDirectory(const std::filesystem::path& dir) {
  // The parent path of a bare file name is empty, and open(2) rejects an empty path, so the
  // current directory is used.
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  const int synced = ::fsync(fd);
  // close() may overwrite errno, so the value left by fsync is kept across it for the caller.
  const int why = errno;
  ::close(fd);
  errno = why;
  return synced;
}

bool writeAll(FileLayer& files, int fd, const void* bytes, size_t n, std::string& error) {
  const auto* p = static_cast<const char*>(bytes);
  while (n > 0) {
    const int64_t w = files.write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    // A result of 0 makes no progress and would loop forever, so it ends as a failure with its own
    // text. After a short write, say 4 of 10 bytes, the next call gets the remaining 6.
    if (w <= 0) {
      error = w < 0 ? std::strerror(errno) : "nothing written";
      return false;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

}  // namespace zv
