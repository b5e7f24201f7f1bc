#pragma once
// The calls through which the program changes files on disk: opening a file to write it, writing,
// cutting it to a length, giving it a mode, syncing it (fsync, fdatasync) or its directory,
// renaming and removing. Every writer of the program's files goes through the run's FileLayer,
// which makes these system calls; a test hands in a FileLayer of its own that counts the calls
// or makes them fail from a chosen call on, as a full disk or a power cut would.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace zv {

class FileLayer {
 public:
  FileLayer() = default;
  virtual ~FileLayer() = default;
  FileLayer(const FileLayer&) = delete;
  FileLayer& operator=(const FileLayer&) = delete;

  // Each is the system call it stands for: open(2) (always close-on-exec), write(2),
  // ftruncate(2), fchmod(2), fsync(2), fdatasync(2), close(2), rename(2), unlink(2); the
  // directory's own fsync. The result is the system call's, with errno set when it is -1.
  virtual int open(const std::filesystem::path& path, int flags, unsigned mode);
  virtual int64_t write(int fd, const void* bytes, size_t n);
  virtual int truncate(int fd, int64_t length);
  virtual int changeMode(int fd, unsigned mode);
  virtual int sync(int fd);
  virtual int syncData(int fd);
  virtual int close(int fd);
  virtual int rename(const std::filesystem::path& from, const std::filesystem::path& to);
  virtual int remove(const std::filesystem::path& path);
  // Makes the creations, renames and removals in the directory reach the disk.
  virtual int syncDirectory(const std::filesystem::path& dir);
};

// Writes all n bytes, going on after an interrupted or short write; false with the system's
// reason in `error`.
bool writeAll(FileLayer& files, int fd, const void* bytes, size_t n, std::string& error);

}  // namespace zv
