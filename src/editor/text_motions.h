#pragma once
// Positions within one line: word starts, the word under a column, the first non-blank, the line
// end. A line is given as its characters in use; columns run from 1.

#include <string_view>
#include <vector>

namespace zv {

// The nine characters that separate words: blank , + - * / ^ ( ).
bool isWordDelimiter(char c);

// Column 1, and every non-delimiter that follows a delimiter once some non-delimiter came before.
std::vector<int> wordStarts(std::string_view line);

// A word: from its start to the next word start (or the line's length + 1), so it includes the
// delimiters after it.
struct WordExtent {
  int start = 1;
  int end = 1;  // one past the last column
};
// The word with the last start at or before the column (a column after the last word belongs to
// it). Only for a line with characters.
WordExtent wordUnder(std::string_view line, int column);
// The word alt-F5 deletes: at a word start the word before it (the first word at the first
// start), else the word under the column.
WordExtent wordBefore(std::string_view line, int column);

// ctrl-Right: the next word start after the column, else the start of the last word.
int nextWordStart(std::string_view line, int column);
// ctrl-Left: the start of the word under the column; on a word start the previous one (staying on
// the first).
int previousWordStart(std::string_view line, int column);

// The column of the first non-blank character, 1 for an empty or blank line.
int firstNonBlank(std::string_view line);
// The line's length + 1, at most 80.
int lineEnd(std::string_view line);

}  // namespace zv
