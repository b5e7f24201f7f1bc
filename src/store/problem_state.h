#pragma once
// The problem being worked on: its identification, which of its own files exist, the form-feed
// character of printed pages, the pool size it keeps, and the matrix name handed to the file
// manager.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "store/value_pool.h"

namespace zv {

// The problem's own files PID.EXT; the first four are numbered in the order of their fileFlags
// entries, the work files of an Analysis and the lock file follow (their flags mean nothing).
enum class ProblemFile : uint8_t { Restart, Command, Backup, Listing, Spool, Paging, Lock };

struct ProblemFileEntry {
  ProblemFile file;
  std::string_view extension;
  std::string_view meaning;
};

// Written once: the extension of each file, in the order of ProblemFile.
inline constexpr std::array<ProblemFileEntry, 7> kProblemFiles = {{
    {ProblemFile::Restart, "RST", "the restart file: settings and the matrix directory"},
    {ProblemFile::Command, "CMD", "the command file"},
    {ProblemFile::Backup, "BAK", "the command file's backup"},
    {ProblemFile::Listing, "OUT", "the print listing"},
    {ProblemFile::Spool, "SPL", "an Analysis's spool file: the command lines and merge/partition vectors"},
    {ProblemFile::Paging, "INS", "an Analysis's instruction file"},
    {ProblemFile::Lock, "LCK", "the lock file, there and locked only while a program has the problem open"},
}};

constexpr size_t indexOf(ProblemFile file) { return static_cast<size_t>(file); }
constexpr std::string_view extensionOf(ProblemFile file) { return kProblemFiles.at(indexOf(file)).extension; }

struct ProblemState {
  std::array<char, 3> problemId{' ', ' ', ' '};
  // "Y"/"N": 1 PID.RST, 2 PID.CMD, 3 PID.BAK, 4 PID.OUT exist; 5..10 unused.
  std::array<char, 10> fileFlags{'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N'};
  char formFeedChar = '1';
  // The pool size the next keep writes to PID.RST (none is written for 5000): the size this start
  // gave the pool (pool.size()), except when the size wanted (remembered, or asked with --pool)
  // could not be given and the pool has 5000 values instead; the wanted size is kept then, so a
  // start on a machine too small for it does not lose it.
  int32_t poolSize = kDefaultPoolSize;
  std::array<char, 8> nameArgument{' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

  std::string_view pid() const { return std::string_view(problemId.data(), problemId.size()); }
  // The fileFlags entry of one of the problem's own files.
  char& fileFlag(ProblemFile file) { return fileFlags.at(indexOf(file)); }
  char fileFlag(ProblemFile file) const { return fileFlags.at(indexOf(file)); }
};

// PID.EXT, the name of one of the problem's own files; null when the problem id makes no file name.
std::optional<std::string> problemFileName(const ProblemState& problem, ProblemFile file);

}  // namespace zv
