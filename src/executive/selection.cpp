/*
 * Lets the user set run mode, restart and echo on a form, then opens the files that combination
 * needs. The keys change ExecutiveState directly; a blank applies the forced choices and starts
 * the preparation, whose result ends the screen or leads back to the form. The spool file is made
 * first, and a guard withdraws it unless the whole preparation succeeds. adjustChoices has to run
 * before prepareAnalysisFiles, which does not force the choices itself.
 */
#include "executive/selection.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "format/formatter.h"
#include "platform/keys.h"
#include "platform/work_directory.h"
#include "screen/text_tools.h"
#include "store/command_file.h"
#include "workbench/workbench.h"

namespace zv {

namespace {

// One line of the form. A choice is stored as a number from 1 to count, and number v stands for
// values[v - 1].
struct SelectionField {
  std::string_view label;
  int row;
  std::array<std::string_view, 3> values;  // fixed width, blank padded
  int16_t count;
};

// The order must match that of choices(), since both are indexed together. The padding lets a
// short value overwrite a longer one: "RUN   " covers all of "DEMAND".
constexpr std::array<SelectionField, 3> kFields{{
    {"Mode%", 2, {"DEMAND", "RUN   ", "STEP  "}, 3},
    {"Restart%", 4, {"SCRATCH", "SAVE   ", ""}, 2},
    {"Echo%", 6, {"YES", "NO ", ""}, 2},
}};
constexpr int kLabelColumn = 5;
constexpr int kValueColumn = 20;
constexpr int kStatusRow = 22;
constexpr int kMessageRow = 24;
constexpr int kMessageSeconds = 5;
constexpr int16_t kMaxSpoolLines = 32767;
constexpr std::string_view kNoFileNames = "NO FILE NAMES CAN BE MADE FROM THIS PROBLEM IDENTIFICATION";

std::string_view statusText(bool exists) { return exists ? "EXISTS%" : "  NULL %"; }

// The pointers lead into ex itself, so a change made through them, or by adjustChoices, is seen on
// both sides. They are valid only as long as ex is.
std::array<int16_t*, 3> choices(ExecutiveState& ex) { return {&ex.runMode, &ex.restartChoice, &ex.echoChoice}; }

void drawValues(Screen& s, ExecutiveState& ex) {
  const auto values = choices(ex);
  for (size_t i = 0; i < kFields.size(); ++i) {
    const SelectionField& f = kFields[i];
    const int16_t v = *values[i];
    // Mode 2 takes index 1, "RUN". A number outside 1..count shows the first value instead of
    // reading past the list.
    const std::string_view text = f.values.at(static_cast<size_t>(v >= 1 && v <= f.count ? v - 1 : 0));
    s.showText(0, f.row, kValueColumn, s.background(), s.letter(), std::string(text) + "%");
  }
}

void showMessage(Screen& s, const std::string& text) {
  // Cut before the "%" is added, so that a long failure reason cannot push the end mark off the
  // text.
  s.flashMessage(kMessageRow, 0, text.substr(0, 79) + "%", kMessageSeconds);
}

// The names of the problem's files for this Analysis.
struct AnalysisPaths {
  std::filesystem::path command, backup, spool, instructions;
};

// All four names or none: a single name that cannot be formed gives nullopt, before any file is
// touched.
std::optional<AnalysisPaths> analysisPaths(const Workbench& wb) {
  const auto name = [&wb](ProblemFile file) { return problemFileName(wb.problem, file); };
  const auto cmd = name(ProblemFile::Command), bak = name(ProblemFile::Backup), spl = name(ProblemFile::Spool),
             ins = name(ProblemFile::Paging);
  if (!cmd || !bak || !spl || !ins) return std::nullopt;
  return AnalysisPaths{wb.workDir / *cmd, wb.workDir / *bak, wb.workDir / *spl, wb.workDir / *ins};
}

// The error_code form does not throw when the file cannot be removed. That matters because a
// destructor calls this, where an escaping exception would end the program.
void removeQuietly(const std::filesystem::path& p) {
  std::error_code ec;
  std::filesystem::remove(p, ec);
}

// The spool file is closed and deleted on every way out of the preparation but success, the
// exception of a hang-up included.
class SpoolGuard {
 public:
  SpoolGuard(SpoolFile& spool, std::filesystem::path path) : spool_(spool), path_(std::move(path)) {}
  ~SpoolGuard() {
    if (kept_) return;
    // Closed before it is removed, because some systems refuse to delete an open file.
    if (spool_.isOpen()) spool_.close();
    removeQuietly(path_);
  }
  SpoolGuard(const SpoolGuard&) = delete;
  SpoolGuard& operator=(const SpoolGuard&) = delete;
  void keep() { kept_ = true; }

 private:
  SpoolFile& spool_;
  std::filesystem::path path_;
  bool kept_ = false;
};

// A command line as the backup keeps it: up to its last non-blank character, at least one.
std::string withoutTrailingBlanks(const std::string& line) {
  // "AB  " becomes "AB"; an empty or all-blank line becomes a single blank.
  const size_t last = line.find_last_not_of(' ');
  return last == std::string::npos ? std::string(" ") : line.substr(0, last + 1);
}

// Expects choices already passed through adjustChoices. SAVE then occurs only with DEMAND, so the
// command file is either backed up or spooled; RUN with SAVE would write the backup and leave the
// spool without lines.
PreparationResult prepareWithPaths(Analysis& an, ExecutiveLog& log, const AnalysisPaths& paths, bool commandExists) {
  Workbench& wb = an.wb;
  ExecutiveState& ex = wb.executive;
  // RUN and STEP take their statements from the spool file, DEMAND from the keyboard.
  const bool stored = ex.runMode != run_mode::Demand;
  const bool save = ex.restartChoice == restart_choice::Save;

  // An earlier attempt may have counted lines before it failed; writing starts again at record 1.
  ex.spoolLineCount = 0;
  if (const DirectAccessResult made = an.spool.create(paths.spool); !made) {
    return {Preparation::Failed, ".SPL WORK FILE CANNOT BE CREATED: " + made.reason};
  }
  SpoolGuard guard(an.spool, paths.spool);

  if (!commandExists) {
    if (stored) {
      return {Preparation::KeysAgain, ".CMD FILE DOES NOT EXIST, DEMAND MODE ONLY POSSIBLE"};
    }
    // DEMAND with SAVE: the typed lines become the command file when the Analysis ends.
  } else if (stored || save) {
    // DEMAND with SCRATCH skips this branch, so an unreadable command file does not stop it.
    std::string error;
    const std::optional<CommandLines> cmd = readCommandFile(paths.command, error);
    if (!cmd) {
      return {Preparation::KeysAgain, ".CMD FILE CANNOT BE READ: " + error};
    }
    if (save) {
      std::vector<std::string> backup;
      backup.reserve(cmd->lines.size());
      for (const std::string& line : cmd->lines) backup.push_back(withoutTrailingBlanks(line));
      if (!writeCommandFile(wb.files(), paths.backup, backup, error)) {
        return {Preparation::KeysAgain, ".BAK FILE CANNOT BE WRITTEN: " + error};
      }
      // Set only after the backup has been written; the status row reads this flag to show EXISTS.
      wb.problem.fileFlag(ProblemFile::Backup) = 'Y';
    } else {
      // Tested before the first record is written, so the line count cannot pass the limit.
      if (cmd->lines.size() > static_cast<size_t>(kMaxSpoolLines)) {
        return {Preparation::KeysAgain, ".CMD FILE HAS MORE THAN 32767 LINES"};
      }
      for (const std::string& line : cmd->lines) {
        if (const DirectAccessResult written = an.spool.writeLine(ex.spoolLineCount + 1, line); !written) {
          return {Preparation::KeysAgain, ".SPL WORK FILE CANNOT BE WRITTEN: " + written.reason};
        }
        // Raised only after a successful write, so the count is also the number of the last record
        // written. readStatement takes a source line beyond it as the end of the source.
        ++ex.spoolLineCount;
      }
      // The last records are still in memory: the disk may refuse them only now.
      if (const DirectAccessResult flushed = an.spool.flush(); !flushed) {
        return {Preparation::KeysAgain, ".SPL WORK FILE CANNOT BE WRITTEN: " + flushed.reason};
      }
    }
  }

  // Comes after every step that can return KeysAgain, so none of those returns has an instruction
  // file to close.
  if (stored) {
    if (const DirectAccessResult made = an.paging.create(paths.instructions); !made) {
      return {Preparation::Failed, ".INS WORK FILE CANNOT BE CREATED: " + made.reason};
    }
  }
  // After adjustChoices, DEMAND and STEP have the 9-line window, and RUN has it with echo; RUN
  // without echo gets 19 lines.
  const bool outputBelowCommands = ex.runMode == run_mode::Demand || ex.echoChoice == echo_choice::Yes;
  ex.windowTop = outputBelowCommands ? 13 : 2;
  ex.windowLines = outputBelowCommands ? 9 : 19;
  wb.store.state.stepFlag = 0;
  // A log that cannot be opened loses its lines; the Analysis goes on once the user was told.
  if (!log.open(wb.workDir)) an.io.reportFileFailure(log.untoldFailure().value_or(""));
  guard.keep();
  return {Preparation::Ready, ""};
}

}  // namespace

bool commandFileExists(Workbench& wb) {
  // A flag that says the command file exists while the file is gone (deleted behind the
  // program's back) is corrected, and the file counts as missing.
  char& commandFlag = wb.problem.fileFlag(ProblemFile::Command);
  const std::optional<std::string> name = problemFileName(wb.problem, ProblemFile::Command);
  // Only a file that is not there is missing; one that cannot be looked at says why when read.
  if (commandFlag == 'Y' && (!name || probeFile(wb.workDir / *name).kind == FileKind::Missing)) commandFlag = 'N';
  // The flag is only ever cleared here: a command file on disk whose flag is not 'Y' still counts
  // as missing.
  return commandFlag == 'Y';
}

// DEMAND keeps the chosen restart and RUN the chosen echo; STEP leaves neither open.
void adjustChoices(ExecutiveState& ex) {
  if (ex.runMode == run_mode::Demand) ex.echoChoice = echo_choice::No;
  if (ex.runMode == run_mode::Run) ex.restartChoice = restart_choice::Scratch;
  if (ex.runMode == run_mode::Step) {
    ex.echoChoice = echo_choice::Yes;
    ex.restartChoice = restart_choice::Scratch;
  }
}

PreparationResult prepareAnalysisFiles(Analysis& an, ExecutiveLog& log, bool commandExists) {
  const std::optional<AnalysisPaths> paths = analysisPaths(an.wb);
  if (!paths) return {Preparation::Failed, std::string(kNoFileNames)};
  return prepareWithPaths(an, log, *paths, commandExists);
}

bool executiveSelection(Analysis& an, ExecutiveLog& log) {
  Workbench& wb = an.wb;
  Screen& s = wb.screen;
  ExecutiveState& ex = wb.executive;
  const int fg = s.letter();
  const int bg = s.background();

  s.clearScreen(fg, bg);
  s.showText(0, 0, 0, fg, bg, "Executive Selection%");
  if (!analysisPaths(wb)) {
    showMessage(s, std::string(kNoFileNames));
    return true;
  }
  const bool commandExists = commandFileExists(wb);

  static const Format statusLine("('File Status:   .CMD',11X,'.BAK%')");
  s.showText(0, kStatusRow, 0, fg, bg, formatLine(statusLine, {}));
  s.showText(0, kStatusRow, 20, bg, fg, statusText(commandExists));
  s.showText(0, kStatusRow, 35, bg, fg, statusText(wb.problem.fileFlag(ProblemFile::Backup) == 'Y'));

  // RUN is offered first when there is a command file; otherwise DEMAND, the one mode that can do
  // without it.
  ex.runMode = commandExists ? run_mode::Run : run_mode::Demand;
  ex.restartChoice = restart_choice::Scratch;
  ex.echoChoice = echo_choice::No;
  for (const SelectionField& f : kFields) s.showText(0, f.row, kLabelColumn, fg, bg, f.label);

  const auto values = choices(ex);
  size_t current = 0;
  for (;;) {
    drawValues(s, ex);
    s.setCursor(kFields[current].row, kValueColumn);
    char ch = 0;
    int16_t code = 0;
    const KeyOutcome outcome = s.readKey(ch, code, kSelectionHelp);
    if (outcome == KeyOutcome::Abort) return true;
    if (outcome == KeyOutcome::Special) {
      const int16_t count = kFields[current].count;
      int16_t& value = *values[current];
      if (code == key::Enter || code == key::Down) current = (current + 1) % kFields.size();
      // The size is added before subtracting because current is unsigned: from field 0, (0 + 3 -
      // 1) % 3 gives 2, the last field.
      if (code == key::Up) current = (current + kFields.size() - 1) % kFields.size();
      // Left and Right wrap around: with three values, Left from 1 gives 3 and Right from 3 gives
      // 1.
      if (code == key::Left) value = static_cast<int16_t>(value <= 1 ? count : value - 1);
      if (code == key::Right) value = static_cast<int16_t>(value >= count ? 1 : value + 1);
      continue;
    }
    // Of the ordinary characters only the blank starts the preparation; others are ignored.
    if (ch != ' ') continue;

    // Forced choices; the screen keeps showing what was chosen.
    adjustChoices(ex);
    const PreparationResult prepared = prepareAnalysisFiles(an, log, commandExists);
    if (prepared.outcome != Preparation::Ready) showMessage(s, prepared.message);
    switch (prepared.outcome) {
      case Preparation::Ready:
        return false;
      case Preparation::Failed:
        return true;
      case Preparation::KeysAgain:
        // Leaves the switch, not the loop. The form is drawn again with the forced choices: STEP
        // chosen with SAVE now shows SCRATCH and YES.
        break;
    }
  }
}

}  // namespace zv
