#include "shell/program_options.h"

#include <gtest/gtest.h>

#include <vector>

namespace zv {
namespace {

TEST(ProgramOptions, TheCommandLineChoosesTheMode) {
  struct Case {
    std::vector<std::string_view> args;
    ProgramMode mode;
    const char* pid;
  } cases[] = {
      {{}, ProgramMode::FullScreen, ""},
      {{"--run", "abc"}, ProgramMode::Batch, "abc"},
      {{"--run=AB"}, ProgramMode::Batch, "AB"},
      {{"--help"}, ProgramMode::Help, ""},
      {{"-h"}, ProgramMode::Help, ""},
      {{"--version"}, ProgramMode::Version, ""},
      {{"--run"}, ProgramMode::UsageError, ""},
      {{"--run", "A", "B"}, ProgramMode::UsageError, ""},
      {{"--help", "x"}, ProgramMode::UsageError, ""},
      {{"--frobnicate"}, ProgramMode::UsageError, ""},
      {{"ABC"}, ProgramMode::UsageError, ""},
  };
  for (const Case& c : cases) {
    const ProgramOptions o = parseProgramOptions(c.args);
    const std::string shown = c.args.empty() ? "(none)" : std::string(c.args[0]);
    EXPECT_EQ(o.mode, c.mode) << shown;
    EXPECT_EQ(o.problemId, c.pid) << shown;
    EXPECT_EQ(o.error.empty(), c.mode != ProgramMode::UsageError) << shown;
  }
}

}  // namespace
}  // namespace zv
