#include "executive/source_lines.h"

#include <optional>
#include <string_view>

#include "executive/analysis.h"
#include "executive/lexicon.h"
#include "workbench/workbench.h"

namespace zv {

namespace {

struct SourceLine {
  std::string text;
  bool pastReader = false;  // a command-file line with text beyond the columns read
};

enum class LineResult { Line, Exhausted, Abort };

LineResult nextLine(Analysis& an, SourceLine& line) {
  ExecutiveState& ex = an.wb.executive;
  if (ex.runMode == run_mode::Demand) {
    std::optional<std::string> typed = an.io.readDemandLine();
    if (!typed) return LineResult::Abort;
    line.text = std::move(*typed);
    line.pastReader = false;
  } else {
    if (ex.sourceLine > ex.spoolLineCount) return LineResult::Exhausted;
    std::optional<SpoolLine> record = an.spool.readLine(ex.sourceLine);
    if (!record) return LineResult::Exhausted;
    line.text.assign(record->view().substr(0, kCommandLineColumns));
    line.pastReader = record->lastNonBlank > kCommandLineColumns;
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
    if (line.pastReader) st.tooLong = true;
    const size_t first = line.text.find_first_not_of(' ');
    if (first == std::string::npos && !line.pastReader) {
      // A blank line: skipped. Inside a continued statement the statement keeps its first line.
      if (!continuing) st.firstLine = an.wb.executive.sourceLine;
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
  st.lastLine = static_cast<int16_t>(an.wb.executive.sourceLine - 1);
  return SourceResult::Statement;
}

}  // namespace zv
