#pragma once
// The advisory lock that keeps two programs off one problem: an exclusive flock on the problem's
// lock file PID.LCK, held while the problem is open. The file exists only while a program holds
// it: the holder removes it before it lets the lock go, and a taker that finds, once it has the
// lock, that the name no longer leads to the file it locked (the holder removed it meanwhile)
// starts again with the file that is there now. So a PID.LCK that is there is always held, and
// nobody learns to delete it.

#include <filesystem>
#include <functional>
#include <string>

namespace zv {

class ProblemLock {
 public:
  // Held: this program has it. Busy: another program (or another open of the file) holds it.
  // Unavailable: the file system offers no lock here (no locks at all, or a read-only
  // directory); the problem can only be opened without one. Failed: the lock cannot be taken
  // for another reason (`error` says which); the problem must not be opened.
  enum class Status { Held, Busy, Unavailable, Failed };

  ProblemLock() = default;
  ~ProblemLock() { release(); }
  ProblemLock(ProblemLock&& other) noexcept;
  ProblemLock& operator=(ProblemLock&& other) noexcept;
  ProblemLock(const ProblemLock&) = delete;
  ProblemLock& operator=(const ProblemLock&) = delete;

  // Takes the lock on `file` without waiting, creating the file when it is missing; a lock held
  // before is let go first.
  Status acquire(const std::filesystem::path& file, std::string& error);
  // Removes the lock file (when it is still this lock's) and lets the lock go.
  void release();
  bool held() const { return fd_ >= 0; }
  // True while the lock file's name still leads to the file this lock holds; false when it was
  // removed or replaced behind the program's back, so that another program could take the
  // problem. True when no lock is held.
  bool stillNamed() const;

  // Called between opening the file and locking it, each time round; tests use it to change the
  // file system at that moment.
  void setBeforeLock(std::function<void()> hook) { beforeLock_ = std::move(hook); }

 private:
  int fd_ = -1;
  std::filesystem::path file_;
  std::function<void()> beforeLock_;
};

}  // namespace zv
