#pragma once
// The problem being worked on: its identification, which of its own files exist, the form-feed
// character of printed pages, and the matrix name handed to the file manager.

#include <array>
#include <string_view>

namespace zv {

// The problem's own files PID.EXT, in the order of their fileFlags entries.
inline constexpr std::array<std::string_view, 4> kProblemFileExtensions = {"RST", "CMD", "BAK", "OUT"};
namespace problem_file {
inline constexpr size_t Restart = 0;
inline constexpr size_t Command = 1;
inline constexpr size_t Backup = 2;
inline constexpr size_t Listing = 3;
}  // namespace problem_file

struct ProblemState {
  std::array<char, 3> problemId{' ', ' ', ' '};
  // "Y"/"N": 1 PID.RST, 2 PID.CMD, 3 PID.BAK, 4 PID.OUT exist; 5..10 unused.
  std::array<char, 10> fileFlags{'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N'};
  char formFeedChar = '1';
  std::array<char, 8> nameArgument{' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

  std::string_view pid() const { return std::string_view(problemId.data(), problemId.size()); }
};

}  // namespace zv
