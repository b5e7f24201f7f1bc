#pragma once
// A FileLayer over the system's that counts the calls going through it, file by file, and that
// can fail every call from a chosen one on, as a disk that stops taking anything would: to the
// program, a power cut at that moment.

#include <map>
#include <set>
#include <string>

#include "platform/file_layer.h"

namespace zv::test {

class ProbeFiles : public FileLayer {
 public:
  // Calls from the n-th on (counted from 1) fail with EIO; 0: none fails.
  void failFrom(int n) { failFrom_ = n; }
  // Forgets what was counted so far.
  void clearCounts();
  // While set, every rename fails with EIO and the other calls go on.
  bool renamesFail = false;

  int calls = 0;                        // every call, the failed ones included
  int fileSyncs = 0;                    // fsync and fdatasync of files
  int directorySyncs = 0;               // fsync of a directory
  std::map<std::string, int> syncsOf;   // file name -> fsyncs and fdatasyncs of it
  std::set<std::string> openedToWrite;  // names of the files opened for writing
  int renames = 0;

  int open(const std::filesystem::path& path, int flags, unsigned mode) override;
  int64_t write(int fd, const void* bytes, size_t n) override;
  int truncate(int fd, int64_t length) override;
  int changeMode(int fd, unsigned mode) override;
  int sync(int fd) override;
  int syncData(int fd) override;
  int close(int fd) override;
  int rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
  int remove(const std::filesystem::path& path) override;
  int syncDirectory(const std::filesystem::path& dir) override;

 private:
  // Counts the call; false when it is to fail (errno is then EIO).
  bool admit();
  int failFrom_ = 0;
  std::map<int, std::string> names_;  // open descriptor -> file name
};

}  // namespace zv::test
