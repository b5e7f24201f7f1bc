#include "platform/problem_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace zv {

ProblemLock::ProblemLock(ProblemLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

ProblemLock& ProblemLock::operator=(ProblemLock&& other) noexcept {
  if (this != &other) {
    release();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

ProblemLock::Status ProblemLock::acquire(const std::filesystem::path& file, std::string& error) {
  release();
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = std::strerror(errno);
    return Status::Failed;
  }
  int r = 0;
  do {
    r = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (r != 0 && errno == EINTR);
  if (r != 0) {
    const int why = errno;
    ::close(fd);
    if (why == EWOULDBLOCK) return Status::Busy;
    error = std::strerror(why);
    return Status::Failed;
  }
  fd_ = fd;
  return Status::Held;
}

void ProblemLock::release() {
  if (fd_ < 0) return;
  ::close(fd_);  // closing the only descriptor of the open file lets the lock go
  fd_ = -1;
}

}  // namespace zv
