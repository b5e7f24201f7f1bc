/*
 * Guards that impose a system setting in the constructor and put the saved one back in the
 * destructor; the setting holds for the whole process in between.
 */
#include "support/system_limits.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zv::test {

ScopedUmask::ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
ScopedUmask::~ScopedUmask() { ::umask(old_); }

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  // By default SIGXFSZ ends the process; ignored, it lets the write return EFBIG.
  sigaction(SIGXFSZ, &ignore, &oldAction_);
  getrlimit(RLIMIT_FSIZE, &old_);
  rlimit limit = old_;
  // Only the soft limit drops, so it can be raised again without privileges.
  limit.rlim_cur = bytes;
  setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
  setrlimit(RLIMIT_FSIZE, &old_);
  sigaction(SIGXFSZ, &oldAction_, nullptr);
}

DescriptorsUsedUp::DescriptorsUsedUp(int spare) {
  // A lower limit makes the filling quick; the old one comes back at the end.
  getrlimit(RLIMIT_NOFILE, &old_);
  rlimit limit = old_;
  if (limit.rlim_cur > 256) limit.rlim_cur = 256;
  setrlimit(RLIMIT_NOFILE, &limit);
  for (;;) {
    const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (fd < 0) break;
    held_.push_back(fd);
  }
  for (int k = 0; k < spare && !held_.empty(); ++k) {
    ::close(held_.back());
    held_.pop_back();
  }
}

DescriptorsUsedUp::~DescriptorsUsedUp() {
  for (const int fd : held_) ::close(fd);
  setrlimit(RLIMIT_NOFILE, &old_);
}

}  // namespace zv::test
