#pragma once
// The command line of zebvora, one rule for every mode: at most one mode, with exactly its
// arguments right after it; options, each at most once, written --name VALUE or --name=VALUE,
// before or after the mode. No mode starts the full-screen program.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/matrix_picture.h"

namespace zv {

enum class ProgramMode { FullScreen, Batch, Import, Export, List, Picture, Help, Version, UsageError };

struct ProgramOptions {
  ProgramMode mode = ProgramMode::FullScreen;
  // The mode's arguments as given, in order: Batch and List the PID; Import, Export and Picture
  // the PID, the matrix name and the file.
  std::vector<std::string> arguments;
  std::optional<int32_t> poolSize;         // --pool N: the number of values of the pool
  std::optional<std::string> format;       // --format F: the word of a format of shellFormats()
  PictureMap map = PictureMap::Magnitude;  // --map M
  std::string error;                       // UsageError: what was wrong
  bool usageFollows = false;               // UsageError: the usage is shown after the error (not
                                           // after a value the option cannot take)
};

// The arguments after the program name.
ProgramOptions parseProgramOptions(std::span<const std::string_view> args);

// The usage: the modes and options, the pool size, the exit statuses and the files of a problem
// (--help on standard output, after a usage error on standard error).
std::string usageText();
// One line: the program and its version.
std::string_view versionText();

}  // namespace zv
