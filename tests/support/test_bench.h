#pragma once
// A workbench over a scripted console and a fresh temporary working directory, for tests that
// drive the program the way a user does: keys in, screen cells and files out.

#include <filesystem>
#include <string>

#include "platform/memory_console.h"
#include "workbench/workbench.h"

namespace zv::test {

// A temporary directory, removed with everything in it at the end of the test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  // Reads or writes a whole file of the directory.
  std::string read(const std::string& name) const;
  void write(const std::string& name, const std::string& bytes) const;
  bool exists(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

struct TestBench {
  TempDir dir;
  MemoryConsole console;
  Workbench wb{console, dir.path()};

  // Row text of the visible page without trailing blanks.
  std::string row(int r) const { return console.rowTrimmed(r); }
  // Attribute of a cell of the visible page.
  uint8_t attr(int r, int c) const { return console.attrAt(r, c); }
};

}  // namespace zv::test
