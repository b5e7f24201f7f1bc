#pragma once
// Statements gathered from source lines: a typed DEMAND line or the spool file's command lines
// (RUN, STEP), normalised on the way. Blanks between two words survive as "|", other blanks go;
// "$" starts a comment, "&" continues the statement on the next line.

#include <cstddef>
#include <cstdint>
#include <string>

namespace zv {

struct Analysis;

inline constexpr size_t kStatementLimit = 400;     // characters of a normalised statement
inline constexpr int16_t kCommandLineColumns = 79;  // columns of a command-file line the reader takes

struct StatementText {
  std::string text;       // normalised
  int16_t firstLine = 0;  // source line of its first line
  int16_t lastLine = 0;   // of its last line
  // The statement cannot be read whole: over 400 characters, statement text past column 79 of a
  // command-file line, or a typed line that could not take all its statement. It is refused with
  // message 2 "L".
  bool tooLong = false;
};

enum class SourceResult {
  Statement,  // a statement with text was read
  Exhausted,  // RUN, STEP: no more command lines
  Abort,      // DEMAND: alt-x in the command field
};

// Reads the next statement from the source of ExecutiveState::runMode, from
// ExecutiveState::sourceLine on (advanced past every line read; an empty typed line and a typed
// line refused as cut are no source lines). Blank and comment-only lines are skipped; a statement
// whose last line ends with "&" at the end of the source is what was gathered.
SourceResult readStatement(Analysis& an, StatementText& statement);

}  // namespace zv
