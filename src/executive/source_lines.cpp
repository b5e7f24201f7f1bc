#include "executive/source_lines.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "executive/analysis.h"
#include "executive/lexicon.h"
#include "workbench/workbench.h"

namespace zv {

namespace {

struct SourceLine {
  std::string text;
  // Statement text beyond what was read: past the columns read of a command-file line, or typed
  // past the end of the DEMAND line. A comment after the first "$" may run to any length.
  bool cut = false;
};

enum class LineResult {
  Line,
  Empty,  // DEMAND: Enter on an empty line, which is no source line
  Exhausted,
  Abort,
};

LineResult nextLine(Analysis& an, SourceLine& line) {
  ExecutiveState& ex = an.wb.executive;
  if (ex.runMode == run_mode::Demand) {
    std::optional<TypedLine> typed = an.io.readDemandLine();
    if (!typed) return LineResult::Abort;
    if (typed->text.empty()) return LineResult::Empty;
    line.cut = typed->statementCut();
    line.text = std::move(typed->text);
    // A cut line is refused and not kept under SAVE: the next line typed takes its number, so
    // the numbers stay those of the lines kept.
    if (line.cut) return LineResult::Line;
  } else {
    if (ex.sourceLine > ex.spoolLineCount) return LineResult::Exhausted;
    std::optional<SpoolLine> record = an.spool.readLine(ex.sourceLine);
    if (!record) return LineResult::Exhausted;
    line.text.assign(record->view().substr(0, kCommandLineColumns));
    line.cut = record->lastNonBlank > kCommandLineColumns;
  }
  ++ex.sourceLine;
  return LineResult::Line;
}

// Blank state of the scan: a word character was kept last, a blank followed one, or the last
// character kept was no word character.
enum class Blank { AfterWord, Pending, AfterOther };

}  // namespace

SourceResult readStatement(Analysis& an, StatementText& st) {
  st = StatementText{};
  bool continuing = false;
  Blank blank = Blank::AfterWord;
  st.firstLine = an.wb.executive.sourceLine;
  auto append = [&](char c) {
    if (st.text.size() >= kStatementLimit) {
      st.tooLong = true;
      return;
    }
    st.text.push_back(c);
  };
  for (;;) {
    SourceLine line;
    const LineResult got = nextLine(an, line);
    if (got == LineResult::Abort) return SourceResult::Abort;
    if (got == LineResult::Exhausted) {
      if (continuing && (!st.text.empty() || st.tooLong)) break;
      return SourceResult::Exhausted;
    }
    if (line.cut) {
      st.tooLong = true;
      // A typed line is refused at once; a command-file line is read on, so that its continuation
      // lines go with it.
      if (an.wb.executive.runMode == run_mode::Demand) break;
    }
    const size_t first = line.text.find_first_not_of(' ');
    if (got == LineResult::Empty || (first == std::string::npos && !line.cut)) {
      // An empty or blank line is skipped; text gathered before a "&" survives it, and the
      // statement's first line becomes the next line.
      st.firstLine = an.wb.executive.sourceLine;
      continue;
    }
    bool continues = false;
    for (size_t i = first == std::string::npos ? line.text.size() : first; i < line.text.size() && !continues; ++i) {
      const char c = line.text[i];
      if (c == ' ') {
        if (blank == Blank::AfterWord) blank = Blank::Pending;
      } else if (isWordCharacter(c)) {
        if (blank == Blank::Pending) append('|');
        append(c);
        blank = Blank::AfterWord;
      } else if (c == '$') {
        break;
      } else if (c == '&') {
        continues = true;
        blank = Blank::AfterOther;  // the next line's first word joins without a separator
      } else {
        append(c);
        blank = Blank::AfterOther;
      }
    }
    if (continues) {
      continuing = true;
      continue;
    }
    if (st.text.empty() && !st.tooLong) {
      // Only a comment: the next statement starts on the next line.
      continuing = false;
      blank = Blank::AfterWord;
      st = StatementText{};
      st.firstLine = an.wb.executive.sourceLine;
      continue;
    }
    break;
  }
  // A refused typed line was not counted; the statement's lines end no earlier than they start.
  st.lastLine = std::max(st.firstLine, static_cast<int16_t>(an.wb.executive.sourceLine - 1));
  return SourceResult::Statement;
}

}  // namespace zv
