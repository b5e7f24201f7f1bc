/*
 * Passes file calls on to the system's layer while counting them, and can make them fail. Each
 * override asks admit, which numbers the call and decides whether it succeeds; a refused call
 * returns -1 with errno set to EIO. open remembers each descriptor's file name so that later syncs
 * can be booked under that name.
 */
#include "support/probe_files.h"

#include <fcntl.h>

#include <cerrno>

namespace zv::test {

// calls and failFrom_ are left alone, so failFrom still counts from the probe's first call, and
// names_ stays for files still open.
void ProbeFiles::clearCounts() {
  fileSyncs = 0;
  directorySyncs = 0;
  syncsOf.clear();
  openedToWrite.clear();
  renames = 0;
}

bool ProbeFiles::admit() {
  ++calls;
  // With failFrom(3), calls 1 and 2 go through and the third and later ones fail.
  if (failFrom_ > 0 && calls >= failFrom_) {
    errno = EIO;
    return false;
  }
  return true;
}

int ProbeFiles::open(const std::filesystem::path& path, int flags, unsigned mode) {
  if (!admit()) return -1;
  const int fd = FileLayer::open(path, flags, mode);
  if (fd >= 0) {
    names_[fd] = path.filename().string();
    if ((flags & O_ACCMODE) != O_RDONLY) openedToWrite.insert(path.filename().string());
  }
  return fd;
}

int64_t ProbeFiles::write(int fd, const void* bytes, size_t n) { return admit() ? FileLayer::write(fd, bytes, n) : -1; }

int ProbeFiles::truncate(int fd, int64_t length) { return admit() ? FileLayer::truncate(fd, length) : -1; }

int ProbeFiles::changeMode(int fd, unsigned mode) { return admit() ? FileLayer::changeMode(fd, mode) : -1; }

int ProbeFiles::sync(int fd) {
  if (!admit()) return -1;
  ++fileSyncs;
  ++syncsOf[names_[fd]];
  return FileLayer::sync(fd);
}

int ProbeFiles::syncData(int fd) {
  if (!admit()) return -1;
  ++fileSyncs;
  ++syncsOf[names_[fd]];
  return FileLayer::syncData(fd);
}

int ProbeFiles::close(int fd) {
  names_.erase(fd);
  // A descriptor is given back even by a disk that takes nothing any more.
  const bool admitted = admit();
  const int closed = FileLayer::close(fd);
  // Set after the real close, which could change errno.
  if (!admitted) errno = EIO;
  return admitted ? closed : -1;
}

int ProbeFiles::rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (!admit()) return -1;
  if (renamesFail) {
    errno = EIO;
    return -1;
  }
  ++renames;
  return FileLayer::rename(from, to);
}

int ProbeFiles::remove(const std::filesystem::path& path) { return admit() ? FileLayer::remove(path) : -1; }

int ProbeFiles::syncDirectory(const std::filesystem::path& dir) {
  if (!admit()) return -1;
  ++directorySyncs;
  return FileLayer::syncDirectory(dir);
}

}  // namespace zv::test
