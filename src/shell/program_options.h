#pragma once
// The command line of zebvora: no argument starts the full-screen program; --run PID runs the
// problem's command file without a terminal; --help and --version say what the program is.

#include <span>
#include <string>
#include <string_view>

namespace zv {

enum class ProgramMode { FullScreen, Batch, Help, Version, UsageError };

struct ProgramOptions {
  ProgramMode mode = ProgramMode::FullScreen;
  std::string problemId;  // Batch: the PID as given
  std::string error;      // UsageError: what was wrong
};

// The arguments after the program name.
ProgramOptions parseProgramOptions(std::span<const std::string_view> args);

// The usage with the two modes and the files of a problem (--help on standard output, after a
// usage error on standard error).
std::string_view usageText();
// One line: the program and its version.
std::string_view versionText();

}  // namespace zv
