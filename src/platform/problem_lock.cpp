#include "platform/problem_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/work_directory.h"

namespace zv {

namespace {

// The descriptor and the name lead to one file (device and inode).
bool sameFile(int fd, const std::filesystem::path& file) {
  struct stat held {};
  struct stat named {};
  return fstat(fd, &held) == 0 && ::stat(file.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

// A directory where no file can be made: a read-only file system, or one the user may not write.
bool readOnlyDirectory(int why, const std::filesystem::path& file) {
  if (why == EROFS) return true;
  if (why != EACCES) return false;
  const std::filesystem::path dir = file.parent_path();
  return ::access(dir.empty() ? "." : dir.c_str(), W_OK) != 0;
}

// Opens the lock file, making it when it is missing; `created` says whether this call made it.
int openLockFile(const std::filesystem::path& file, bool& created) {
  for (;;) {
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
    created = fd >= 0;
    if (fd >= 0 || errno != EEXIST) return fd;
    fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
    // Gone between the two opens (its holder let it go): make it again.
    if (fd >= 0 || errno != ENOENT) return fd;
  }
}

}  // namespace

ProblemLock::ProblemLock(ProblemLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), file_(std::move(other.file_)), beforeLock_(std::move(other.beforeLock_)) {}

ProblemLock& ProblemLock::operator=(ProblemLock&& other) noexcept {
  if (this != &other) {
    release();
    fd_ = std::exchange(other.fd_, -1);
    file_ = std::move(other.file_);
    beforeLock_ = std::move(other.beforeLock_);
  }
  return *this;
}

ProblemLock::Status ProblemLock::acquire(const std::filesystem::path& file, std::string& error) {
  release();
  // Each round that does not end means a holder removed the file meanwhile; a file that keeps
  // being replaced is given up on in the end.
  constexpr int kRounds = 100;
  for (int round = 0; round < kRounds; ++round) {
    bool created = false;
    const int fd = openLockFile(file, created);
    if (fd < 0) {
      const int why = errno;
      error = std::strerror(why);
      return readOnlyDirectory(why, file) ? Status::Unavailable : Status::Failed;
    }
    if (beforeLock_) beforeLock_();
    int r = 0;
    do {
      r = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (r != 0 && errno == EINTR);
    if (r != 0) {
      const int why = errno;
      if (why == EWOULDBLOCK) {
        ::close(fd);
        return Status::Busy;
      }
      error = std::strerror(why);
      // A file made for a lock that cannot be had would only stay behind.
      if (created) ::unlink(file.c_str());
      ::close(fd);
      return why == ENOLCK || why == EOPNOTSUPP ? Status::Unavailable : Status::Failed;
    }
    if (sameFile(fd, file)) {
      fd_ = fd;
      file_ = file;
      return Status::Held;
    }
    // The lock of a file the name no longer leads to keeps nobody out.
    ::close(fd);
  }
  error = "the lock file keeps being replaced";
  return Status::Failed;
}

void ProblemLock::release() {
  if (fd_ < 0) return;
  // Removed while it is still locked: a taker that opened it meanwhile finds, once it has the
  // lock, that the name leads nowhere and starts again. A file of the name that is not this
  // lock's belongs to another program and stays.
  if (sameFile(fd_, file_)) ::unlink(file_.c_str());
  ::close(fd_);  // closing the only descriptor of the open file lets the lock go
  fd_ = -1;
  file_.clear();
}

bool ProblemLock::stillNamed() const { return fd_ < 0 || sameFile(fd_, file_); }

}  // namespace zv
