/*
 * Runs tables of argument lists through parseProgramOptions and compares the returned mode,
 * arguments, pool size, format, map and error. One table holds lists that are accepted, one the
 * options tied to certain modes, and one the refusals with their exact message. A refusal is
 * reported in the result: the mode becomes UsageError, the error text is filled, and usageFollows
 * tells whether the usage text belongs after it. The parser takes no state from one call to the
 * next, so the cases stand in any order.
 */
#include "shell/program_options.h"

#include <gtest/gtest.h>

#include <vector>

namespace zv {
namespace {

// Joins a case's arguments into one label for failure messages, since a table row has no name of
// its own.
std::string shown(const std::vector<std::string_view>& args) {
  std::string s;
  for (const std::string_view a : args) s += std::string(s.empty() ? "" : " ") + std::string(a);
  return s.empty() ? "(none)" : s;
}

// The suffixes are decimal and take either case: 250k is 250 * 1000 = 250000 and 500m is
// 500000000. Both limits, 5000 and 500000000, are themselves accepted. A lone - counts as an
// argument, not as an option.
TEST(ProgramOptions, AModeTakesItsArgumentsAndOptionsStandAnywhere) {
  struct Case {
    std::vector<std::string_view> args;
    ProgramMode mode;
    std::vector<std::string> arguments;
    std::optional<int32_t> pool;
  } cases[] = {
      {{}, ProgramMode::FullScreen, {}, std::nullopt},
      {{"--run", "abc"}, ProgramMode::Batch, {"abc"}, std::nullopt},
      {{"--run=AB"}, ProgramMode::Batch, {"AB"}, std::nullopt},
      {{"--help"}, ProgramMode::Help, {}, std::nullopt},
      {{"-h"}, ProgramMode::Help, {}, std::nullopt},
      {{"--version"}, ProgramMode::Version, {}, std::nullopt},
      {{"--pool", "1M"}, ProgramMode::FullScreen, {}, 1000000},
      {{"--pool=13M", "--run", "abc"}, ProgramMode::Batch, {"abc"}, 13000000},
      {{"--run", "abc", "--pool", "250k"}, ProgramMode::Batch, {"abc"}, 250000},
      {{"--pool", "5000"}, ProgramMode::FullScreen, {}, 5000},
      {{"--pool=5K"}, ProgramMode::FullScreen, {}, 5000},
      {{"--pool", "500m"}, ProgramMode::FullScreen, {}, 500000000},
      {{"--pool", "500000000"}, ProgramMode::FullScreen, {}, 500000000},
      {{"--list", "abc"}, ProgramMode::List, {"abc"}, std::nullopt},
      {{"--export", "abc", "K", "-", "--pool=1M"}, ProgramMode::Export, {"abc", "K", "-"}, 1000000},
      {{"--import=abc", "K", "k.csv"}, ProgramMode::Import, {"abc", "K", "k.csv"}, std::nullopt},
      {{"--picture", "abc", "K", "k.png"}, ProgramMode::Picture, {"abc", "K", "k.png"}, std::nullopt},
  };
  for (const Case& c : cases) {
    const ProgramOptions o = parseProgramOptions(c.args);
    EXPECT_EQ(o.mode, c.mode) << shown(c.args);
    EXPECT_EQ(o.arguments, c.arguments) << shown(c.args);
    // An unset size differs from an asked 5000: no request lets a problem's remembered size stand,
    // while 5000 replaces it.
    EXPECT_EQ(o.poolSize, c.pool) << shown(c.args);
    EXPECT_EQ(o.error, "") << shown(c.args);
  }
}

// Words are compared without regard to case, and the format is handed on in lower case: FemDeck
// becomes femdeck. The map is Magnitude when none is given, even in modes that draw nothing,
// whereas the format stays unset.
TEST(ProgramOptions, FormatAndMapGoWithTheirModes) {
  struct Case {
    std::vector<std::string_view> args;
    std::optional<std::string> format;
    PictureMap map;
  } cases[] = {
      {{"--export", "A", "K", "-", "--format", "FemDeck"}, "femdeck", PictureMap::Magnitude},
      {{"--format=wks", "--import", "A", "K", "-"}, "wks", PictureMap::Magnitude},
      {{"--picture", "A", "K", "k.png"}, std::nullopt, PictureMap::Magnitude},
      {{"--map", "population", "--picture", "A", "K", "k.png"}, std::nullopt, PictureMap::Population},
      {{"--picture", "A", "K", "k.png", "--map=Magnitude"}, std::nullopt, PictureMap::Magnitude},
  };
  for (const Case& c : cases) {
    const ProgramOptions o = parseProgramOptions(c.args);
    EXPECT_EQ(o.error, "") << shown(c.args);
    EXPECT_EQ(o.format, c.format) << shown(c.args);
    EXPECT_EQ(o.map, c.map) << shown(c.args);
  }
}

// An option is not taken as the missing argument of another, so --run followed by --pool still
// lacks its PID. A negative number is taken as the value of --pool, and -6000 is therefore refused
// for its size.
TEST(ProgramOptions, EveryBreachOfTheRuleIsAUsageError) {
  struct Case {
    std::vector<std::string_view> args;
    const char* error;
    // True where the shape of the command line is wrong, false where one value is; then the
    // message already names the limit or the choices.
    bool usageFollows;
  } cases[] = {
      {{"--run"}, "--run needs PID", true},
      {{"--run", "--pool", "1M"}, "--run needs PID", true},
      {{"--run", "A", "B"}, "unexpected argument B", true},
      {{"--help", "x"}, "unexpected argument x", true},
      {{"--help=x"}, "--help takes no argument", true},
      {{"--frobnicate"}, "unknown option --frobnicate", true},
      {{"ABC"}, "unexpected argument ABC", true},
      {{"--run", "A", "--help"}, "--run and --help cannot be given together", true},
      {{"--run", "A", "--run", "B"}, "--run and --run cannot be given together", true},
      {{"--pool", "1M", "--pool=2M"}, "--pool given twice", true},
      {{"--pool"}, "--pool needs N", true},
      {{"--pool", "--run", "A"}, "--pool needs N", true},
      // Sizes the pool cannot have: the message alone says what is wrong.
      {{"--pool", "0"}, "--pool 0: a pool holds at least 5000 values", false},
      {{"--pool", "-6000"}, "--pool -6000: a pool holds at least 5000 values", false},
      {{"--pool", "4999"}, "--pool 4999: a pool holds at least 5000 values", false},
      {{"--pool", "4k"}, "--pool 4k: a pool holds at least 5000 values", false},
      {{"--pool", "500000001"}, "--pool 500000001: a pool holds at most 500000000 values", false},
      {{"--pool=501M"}, "--pool 501M: a pool holds at most 500000000 values", false},
      {{"--export", "A", "K"}, "--export needs PID NAME FILE", true},
      {{"--picture", "A", "K", "--map", "population"}, "--picture needs PID NAME FILE.png", true},
      {{"--list", "A", "--export", "A", "K", "F"}, "--list and --export cannot be given together", true},
      {{"--format", "wks", "--list", "A"}, "--format goes with --import or --export only", true},
      {{"--format", "wks"}, "--format goes with --import or --export only", true},
      {{"--export", "A", "K", "F", "--map", "population"}, "--map goes with --picture only", true},
      {{"--format", "xls", "--export", "A", "K", "F"},
       "--format xls: the formats are mtx, csv, wks, dmi, femdeck and qel",
       false},
      {{"--picture", "A", "K", "k.png", "--map", "spy"}, "--map spy: the maps are magnitude and population", false},
      {{"--pool", "99999999999999999999M"},
       "--pool 99999999999999999999M: a pool holds at most 500000000 values",
       false},
  };
  // The error quotes the value as typed, 4k and not 4000. The twenty-digit size with its M exceeds
  // 64 bits, yet must be reported as too large and not wrap round to a size that fits.
  for (const Case& c : cases) {
    const ProgramOptions o = parseProgramOptions(c.args);
    EXPECT_EQ(o.mode, ProgramMode::UsageError) << shown(c.args);
    EXPECT_EQ(o.error, c.error) << shown(c.args);
    EXPECT_EQ(o.usageFollows, c.usageFollows) << shown(c.args);
  }
  // Digits must come first, with at most one suffix after them. So a fraction, a plus sign, a
  // doubled k, a bare M and an unknown G all fail, and an empty value is a bad number rather than
  // a missing one.
  for (const std::string_view notANumber : {"abc", "5G", "5kk", "1.5M", "M", "", "+5000"}) {
    const std::vector<std::string_view> args{"--pool", notANumber};
    const ProgramOptions o = parseProgramOptions(args);
    EXPECT_EQ(o.mode, ProgramMode::UsageError) << notANumber;
    EXPECT_EQ(o.error, "--pool " + std::string(notANumber) +
                           ": not a number of values (digits, then k or K for thousands, m or M for millions)")
        << notANumber;
  }
}

}  // namespace
}  // namespace zv
