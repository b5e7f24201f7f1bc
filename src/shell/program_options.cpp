/*
 * Turns the command-line arguments into a ProgramOptions and writes the usage text, both from the
 * same tables of modes and options. The parser goes through the arguments once: findFlag looks
 * each up in the tables, an option's value goes to its take function, and a mode collects the
 * arguments after it. Whether an option goes with the mode is checked at the end, since the option
 * may come first. The first error ends the parse and gives back a fresh result that holds nothing
 * parsed so far.
 */
#include "shell/program_options.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/text_case.h"
#include "shell/shell_formats.h"
#include "store/pool_size.h"

namespace zv {

namespace {

// A mode: how it is written, its arguments (they follow it right after, in this order; the first
// may also be written --mode=ARG), and what it does.
struct ModeEntry {
  std::string_view flag;
  std::string_view alias;  // a second spelling, or empty
  ProgramMode mode;
  // The parser collects exactly this many and reports a usage error when they run out.
  int argumentCount;
  // Text for the usage and the error messages; it is not compared with argumentCount, so the two
  // are kept in step by hand.
  std::string_view argumentNames;  // the arguments as the usage names them, e.g. "PID"
  std::string_view summary;
};

constexpr std::array<ModeEntry, 7> kModes = {{
    {"--run", "", ProgramMode::Batch, 1, "PID", "run PID.CMD without a terminal"},
    {"--import", "", ProgramMode::Import, 3, "PID NAME FILE", "read FILE into matrix NAME"},
    {"--export", "", ProgramMode::Export, 3, "PID NAME FILE", "write matrix NAME to FILE"},
    {"--list", "", ProgramMode::List, 1, "PID", "list the matrices of the problem"},
    {"--picture", "", ProgramMode::Picture, 3, "PID NAME FILE.png", "a map of matrix NAME as a PNG picture"},
    {"--help", "-h", ProgramMode::Help, 0, "", "this text"},
    {"--version", "", ProgramMode::Version, 0, "", "the program and its version"},
}};

// Takes an option's value into the options; why not, when the value is none the option takes.
using TakeValue = std::optional<std::string> (*)(std::string_view value, ProgramOptions& options);

// Declared ahead because the table of options below holds their addresses.
std::optional<std::string> takePoolSize(std::string_view text, ProgramOptions& options);
std::optional<std::string> takeFormat(std::string_view text, ProgramOptions& options);
std::optional<std::string> takeMap(std::string_view text, ProgramOptions& options);

// The modes an option goes with, one bit per ProgramMode; none: every mode.
using ModeSet = unsigned;
// The mode's enumerator value is its bit number, so these values must stay below the number of
// bits in an unsigned.
constexpr ModeSet modeBit(ProgramMode m) { return 1u << static_cast<unsigned>(m); }

// An option: how it is written, the name of its value, what it sets, the modes it goes with.
struct OptionEntry {
  std::string_view flag;
  std::string_view valueName;
  std::string_view summary;
  TakeValue take;
  ModeSet modes = 0;
};

// An option's position here is also its index in the parser's record of options already given.
// --pool names no modes, so it goes with all of them and with the full-screen program.
constexpr std::array<OptionEntry, 3> kOptions = {{
    {"--pool", "N", "the number of values of the pool, 5000 to 500000000", takePoolSize},
    {"--format", "F", "the format of FILE", takeFormat, modeBit(ProgramMode::Import) | modeBit(ProgramMode::Export)},
    {"--map", "M", "magnitude (the default) or population", takeMap, modeBit(ProgramMode::Picture)},
}};

// The map words of --map.
struct MapEntry {
  std::string_view word;
  PictureMap map;
};
constexpr std::array<MapEntry, 2> kMaps = {
    {{"magnitude", PictureMap::Magnitude}, {"population", PictureMap::Population}}};

// Stores the word as the format table spells it, not as it was typed. An unknown word leaves the
// options untouched, and the error lists the formats for output.
std::optional<std::string> takeFormat(std::string_view text, ProgramOptions& options) {
  const ShellFormat* f = shellFormatOfWord(text);
  if (f == nullptr)
    return "--format " + std::string(text) + ": the formats are " + shellFormatWords(TransferDirection::Output, ", ");
  options.format = std::string(f->word);
  return std::nullopt;
}

// Case does not matter, so "Population" is taken as "population"; on an unknown word the map stays
// as it was.
std::optional<std::string> takeMap(std::string_view text, ProgramOptions& options) {
  for (const MapEntry& m : kMaps)
    if (sameIgnoringCase(m.word, text)) {
      options.map = m.map;
      return std::nullopt;
    }
  return "--map " + std::string(text) + ": the maps are magnitude and population";
}

// Splits the text into an optional minus, digits and a suffix, and multiplies: "13M" gives 13 and
// a unit of 1000000, so 13000000. The option is set only after both limits have been checked, so
// the narrowing to 32 bits loses nothing.
std::optional<std::string> takePoolSize(std::string_view text, ProgramOptions& options) {
  const std::string shown = "--pool " + std::string(text);
  // The minus is taken off first so that "-5k" is reported as too small a pool, not as something
  // that is no number.
  const bool negative = text.starts_with('-');
  const std::string_view digits = text.substr(negative ? 1 : 0);
  const auto end =
      std::find_if(digits.begin(), digits.end(), [](char c) { return !std::isdigit(static_cast<unsigned char>(c)); });
  const std::string_view number = digits.substr(0, static_cast<size_t>(end - digits.begin()));
  const std::string_view suffix = digits.substr(number.size());
  // A unit of 0 marks a suffix that is not known: "5kb" leaves "kb", and "1.5M" leaves ".5M" after
  // the digit 1.
  int64_t unit = 0;
  if (suffix.empty())
    unit = 1;
  else if (suffix == "k" || suffix == "K")
    unit = 1000;
  else if (suffix == "m" || suffix == "M")
    unit = 1000000;
  if (number.empty() || unit == 0)
    return shown + ": not a number of values (digits, then k or K for thousands, m or M for millions)";
  // Counted no further than past the largest size, so no figure overflows.
  constexpr int64_t kPastLargest = int64_t{kMaxPoolSize} + 1;
  int64_t value = 0;
  // The cap holds at each digit, so even a very long figure stays small enough for the
  // multiplication by a million below. A capped value is still past the largest size and is
  // refused there.
  for (const char c : number) value = std::min(value * 10 + (c - '0'), kPastLargest);
  value = std::min(value * unit, kPastLargest);
  // The value has no sign, so "-9000" is refused by the flag and not by the comparison.
  if (negative || value < kMinPoolSize)
    return shown + ": a pool holds at least " + std::to_string(kMinPoolSize) + " values";
  if (value > kMaxPoolSize) return shown + ": a pool holds at most " + std::to_string(kMaxPoolSize) + " values";
  options.poolSize = static_cast<int32_t>(value);
  return std::nullopt;
}

// An argument that names a mode or an option, alone or with "=value".
struct Flag {
  const ModeEntry* mode = nullptr;
  const OptionEntry* option = nullptr;
  std::string_view name;
  // Empty text for "--pool=", which differs from no value: the parser then does not look at the
  // next argument.
  std::optional<std::string_view> attached;  // what follows the "="
};

// Splits at the first "=", so "--map=population" gives the name "--map" and the attached text
// "population", while a later "=" stays in the value. An unknown argument that starts with "-"
// gets a name but neither a mode nor an option, which is how the parser tells it apart.
Flag findFlag(std::string_view arg) {
  Flag f;
  if (!arg.starts_with('-')) return f;
  const size_t eq = arg.find('=');
  f.name = arg.substr(0, eq);
  if (eq != std::string_view::npos) f.attached = arg.substr(eq + 1);
  for (const ModeEntry& m : kModes)
    if (f.name == m.flag || (!m.alias.empty() && f.name == m.alias)) f.mode = &m;
  for (const OptionEntry& o : kOptions)
    if (f.name == o.flag) f.option = &o;
  return f;
}

// Tells whether an argument must not be taken as the value of the one before it. A lone "-" and
// "-5" are no flags, so the first can serve as FILE and the second reaches the pool size check.
bool isFlag(std::string_view arg) {
  const Flag f = findFlag(arg);
  return f.mode != nullptr || f.option != nullptr;
}

// Where the usage's lines of modes and options say what each does.
constexpr size_t kModeSummaryColumn = 43;
constexpr size_t kOptionSummaryColumn = 16;
// Where a format's file-name ending stands in the usage's list of formats.
constexpr size_t kFormatEndingColumn = 11;
constexpr size_t kFormatSummaryColumn = 17;

// The modes an option goes with, as "--export or --import" (or with another separator).
std::string modesOf(const OptionEntry& option, std::string_view separator) {
  // The names come in the order of kModes; an option that goes with every mode gives an empty
  // text.
  std::string modes;
  for (const ModeEntry& m : kModes)
    if ((option.modes & modeBit(m.mode)) != 0)
      modes += (modes.empty() ? "" : std::string(separator)) + std::string(m.flag);
  return modes;
}

// Starts from new options, so that no half-parsed value leaves with the error. usageFollows is
// false for a value an option refused, where the message itself says what is accepted.
ProgramOptions usageError(std::string error, bool usageFollows = true) {
  ProgramOptions o;
  o.mode = ProgramMode::UsageError;
  o.error = std::move(error);
  o.usageFollows = usageFollows;
  return o;
}

}  // namespace

ProgramOptions parseProgramOptions(std::span<const std::string_view> args) {
  ProgramOptions o;
  const ModeEntry* mode = nullptr;
  std::array<bool, kOptions.size()> seen{};
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    const Flag f = findFlag(arg);
    const std::string name(f.name);
    // What follows an argument, when it is no mode or option of its own.
    const auto next = [&]() -> std::optional<std::string_view> {
      // Nothing is used up when a flag or the end comes next, so "--pool --run ABC" is reported as
      // "--pool needs N" and --run is not swallowed as a size.
      if (i + 1 >= args.size() || isFlag(args[i + 1])) return std::nullopt;
      // Moves the loop's own index, so the outer loop does not meet the value again as an
      // argument.
      return args[++i];
    };
    if (f.option != nullptr) {
      // findFlag returns a pointer into kOptions, so the difference is the option's index.
      bool& given = seen[static_cast<size_t>(f.option - kOptions.data())];
      if (given) return usageError(name + " given twice");
      given = true;
      // With an attached value the next argument is left alone for the loop.
      const std::optional<std::string_view> value = f.attached ? f.attached : next();
      if (!value) return usageError(name + " needs " + std::string(f.option->valueName));
      if (std::optional<std::string> why = f.option->take(*value, o)) return usageError(std::move(*why), false);
    } else if (f.mode != nullptr) {
      // The same mode given twice ends here as well.
      if (mode != nullptr) return usageError(std::string(mode->flag) + " and " + name + " cannot be given together");
      mode = f.mode;
      if (f.attached) {
        if (mode->argumentCount == 0) return usageError(name + " takes no argument");
        // The attached text is the first argument and the loop below adds the rest: "--export=ABC
        // K k.csv" gives ABC, K and k.csv.
        o.arguments.emplace_back(*f.attached);
      }
      // The arguments must follow without a break: in "--export ABC --pool 9000 K k.csv" the
      // search stops at --pool and the mode is reported as lacking its arguments. A mode without
      // arguments skips the loop.
      while (static_cast<int>(o.arguments.size()) < mode->argumentCount) {
        const std::optional<std::string_view> value = next();
        if (!value) return usageError(name + " needs " + std::string(mode->argumentNames));
        o.arguments.emplace_back(*value);
      }
    } else if (arg.size() > 1 && arg.starts_with('-')) {
      // A lone "-" is too short to get here and is reported as an unexpected argument instead.
      return usageError("unknown option " + std::string(arg));
    } else {
      return usageError("unexpected argument " + std::string(arg));
    }
  }
  // Without a mode on the command line, the default of ProgramOptions stands.
  if (mode != nullptr) o.mode = mode->mode;
  for (size_t k = 0; k < kOptions.size(); ++k) {
    const OptionEntry& option = kOptions[k];
    // Passes over options that were not given, that go with every mode or whose set has the bit of
    // this mode. "--list ABC --map population" fails all three tests and is told that --map goes
    // with --picture only.
    if (!seen[k] || option.modes == 0 || (option.modes & modeBit(o.mode)) != 0) continue;
    return usageError(std::string(option.flag) + " goes with " + modesOf(option, " or ") + " only");
  }
  return o;
}

std::string usageText() {
  // The synopsis, the options and the formats come from the tables; the text after them explains.
  const auto line = [](std::string left, size_t column, std::string_view summary) {
    // Pads the left part to the column, or by one blank when it is already that long, so it cannot
    // run into the summary: "  --pool N" has 10 characters and is filled to 16.
    left.resize(std::max(left.size() + 1, column), ' ');
    return left + std::string(summary) + "\n";
  };
  std::string text = line("Usage: zebvora [OPTION]...", kModeSummaryColumn, "the full-screen matrix workbench");
  for (const ModeEntry& m : kModes) {
    std::string call = "       zebvora " + std::string(m.flag);
    if (!m.alias.empty()) call += " | " + std::string(m.alias);
    if (m.argumentCount > 0) call += " " + std::string(m.argumentNames);
    text += line(call, kModeSummaryColumn, m.summary);
  }
  text += "Options (before or after the mode, once each; --NAME VALUE or --NAME=VALUE):\n";
  for (const OptionEntry& o : kOptions) {
    std::string summary(o.summary);
    if (const std::string modes = modesOf(o, ", "); !modes.empty()) summary += " (" + modes + ")";
    text += line("  " + std::string(o.flag) + " " + std::string(o.valueName), kOptionSummaryColumn, summary);
  }
  text += "Formats (--format F, or the ending of FILE's name):\n";
  for (const ShellFormat& f : shellFormats()) {
    // May be null; such a format is listed as written only, like one that cannot read.
    const ExchangeFormat* format = exchangeFormatOf(f);
    const bool read = format != nullptr && format->canRead();
    // Being unable to read is tested first, so the note about --format appears just for formats
    // that can be read but are not recognized by the file name's ending.
    const std::string summary = std::string(f.description) + (!read               ? ", written only"
                                                              : f.readByExtension ? ""
                                                                                  : ", read with --format only");
    std::string word = "  " + std::string(f.word);
    // A word has room for eight characters: two blanks stand before it and one must remain before
    // the ending. The resize would cut a longer line.
    word.resize(kFormatEndingColumn, ' ');
    text += line(word + std::string(f.extension), kFormatSummaryColumn, summary);
  }
  // The sizes, exit statuses and file names below are typed out, not taken from the tables or
  // constants, so a change to one of them has to be made here too.
  return text + R"(
Full-screen: type a problem identification (PID, 1 to 3 characters) and work with
the problem's matrices from the main menu; a terminal of at least 80 x 25 is needed.

--run PID: the command file of the problem is translated and run as the Analysis
RUN mode runs it. Output lines go to standard output, errors (the error line and
the message) and other messages to standard error; at the end the problem is kept
as Quit keeps it.

--import, --export, --list, --picture: without a terminal as --run, in the
working directory and under the problem's lock (PID and NAME in any case).
--export writes matrix NAME of problem PID to FILE and changes nothing of the
problem. --import reads FILE into matrix NAME, made, or replaced once the file
was read whole, then keeps the problem as Quit does (a new problem is made); a
card deck gives its first matrix, whatever its name. A FILE of - is standard
output or input and needs --format. --list prints a line per matrix: name, rows,
columns, form (1 rectangular, 2 square, 3 symmetric), date and time. --picture
writes the magnitude map (--map population: the population map) of matrix NAME
as a PNG picture, a pixel per element. A file that reads as a matrix file or a
restart file of any problem is never replaced. A round trip with numpy:
  zebvora --export ABC K k.csv
  python3 -c 'import numpy as n; a = n.loadtxt("k.csv", delimiter=",", ndmin=2);
              n.savetxt("k2.csv", a @ a, delimiter=",")'
  zebvora --import ABC K2 k2.csv
  zebvora --picture ABC K2 k2.png --map population

--pool N: every matrix value in memory lives in the pool, whose size is fixed
when the problem opens; N may end in k or K (thousands) or m or M (millions).
5000 values hold three 40 x 40 matrices, 13M three 2000 x 2000 and room to
compute; 175 of them (675 with screen capture) are the command language's. The
problem remembers its size: a start without --pool takes the size of the last
keep, else 5000; --pool replaces it. A size beyond the machine's memory or the
process's address space limit is refused before anything is opened. A remembered
size this start cannot have: the full-screen program opens the problem with 5000
values and says so (the size stays remembered), a mode without a terminal
refuses the problem.

Exit status: 0 done; 1 a statement failed to translate or run, a method failed,
the run stopped at EDIT, GET or PUT, a file could not be read or written (with a
reader's error number and message), a matrix does not fit the pool, the output
could not be written, or the problem could not be locked; 2 a usage error, a
pool size that cannot be had, an unusable PID, no command file, no such problem
(but for --import) or matrix, a matrix without values, a file of a problem not
replaced, or the problem open in another program; 128 + the signal after a
hang-up, SIGTERM or SIGINT, and 128 + 13 when the reader of the output went
away.

Files of a problem, in the working directory:
  NAME.PID   one file per matrix          PID.RST   the restart file
  PID.CMD    the command file             PID.BAK   the command file's backup
  PID.OUT    the print listing            PID.LCK   the lock while a program has it open
  PID.SPL, PID.INS   work files of an Analysis (removed at its end)
  VORA.LOG   the Analysis log
)";
}

// The main menu's bottom line spells out the same version separately, so both must change
// together.
std::string_view versionText() { return "zebvora (ZEB/vora) Version 1.0\n"; }

}  // namespace zv
