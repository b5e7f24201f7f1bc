#pragma once
// The advisory lock that keeps two programs off one problem: an exclusive flock on the problem's
// lock file PID.LCK, held while the problem is open. The file itself stays when the lock is let
// go: removing a locked file would let a third program lock a new file of the same name while the
// second still holds the old one.

#include <filesystem>
#include <string>

namespace zv {

class ProblemLock {
 public:
  enum class Status { Held, Busy, Failed };

  ProblemLock() = default;
  ~ProblemLock() { release(); }
  ProblemLock(ProblemLock&& other) noexcept;
  ProblemLock& operator=(ProblemLock&& other) noexcept;
  ProblemLock(const ProblemLock&) = delete;
  ProblemLock& operator=(const ProblemLock&) = delete;

  // Takes the lock on `file` without waiting, creating the file when it is missing; a lock held
  // before is let go first. Busy: another program (or another open of the file) holds it.
  // Failed: the file cannot be opened; `error` says why.
  Status acquire(const std::filesystem::path& file, std::string& error);
  void release();
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace zv
