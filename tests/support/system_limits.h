#pragma once
// Conditions of the system a test puts the program under for its own duration: a umask, a limit
// on the size of the files written (a disk that fills), all descriptors in use.

#include <sys/resource.h>
#include <sys/types.h>

#include <csignal>
#include <vector>

namespace zv::test {

class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask);
  ~ScopedUmask();
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;

 private:
  mode_t old_;
};

// Files written past `bytes` refuse the write with EFBIG (SIGXFSZ is ignored meanwhile), as a
// disk that has filled refuses it.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  struct sigaction oldAction_ {};
};

// Every descriptor the process may have is open, but `spare` of them: opening one more file
// fails with EMFILE.
class DescriptorsUsedUp {
 public:
  explicit DescriptorsUsedUp(int spare = 0);
  ~DescriptorsUsedUp();
  DescriptorsUsedUp(const DescriptorsUsedUp&) = delete;
  DescriptorsUsedUp& operator=(const DescriptorsUsedUp&) = delete;

 private:
  rlimit old_{};
  std::vector<int> held_;
};

}  // namespace zv::test
