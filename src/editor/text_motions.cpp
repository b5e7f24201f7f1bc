/*
 * Splits a line into words and answers cursor questions from the list of word starts. The list is
 * rebuilt at each call and begins with column 1, so a column from 1 up always has a word. Extents
 * are half open: the end is the next word's start.
 */
#include "editor/text_motions.h"

#include <algorithm>

#include "editor/text_buffer.h"

namespace zv {

bool isWordDelimiter(char c) {
  switch (c) {
    case ' ':
    case ',':
    case '+':
    case '-':
    case '*':
    case '/':
    case '^':
    case '(':
    case ')':
      return true;
    default:
      return false;
  }
}

// Leading delimiters belong to the first word: "  ab, cd" gives starts 1 and 7, not 3.
std::vector<int> wordStarts(std::string_view line) {
  std::vector<int> starts{1};
  bool seenWord = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const bool delimiter = isWordDelimiter(line[i]);
    if (!delimiter && i > 0 && seenWord && isWordDelimiter(line[i - 1])) starts.push_back(static_cast<int>(i) + 1);
    if (!delimiter) seenWord = true;
  }
  return starts;
}

namespace {

// Index of the word with the last start at or before the column.
size_t wordIndexAt(const std::vector<int>& starts, int column) {
  size_t k = 0;
  for (size_t i = 0; i < starts.size(); ++i)
    if (starts[i] <= column) k = i;
  return k;
}

// For "  ab, cd" the first word is 1 to 7 and the last 7 to 9, where 9 is the length 8 plus 1.
WordExtent extentOf(const std::vector<int>& starts, size_t k, std::string_view line) {
  const int end = k + 1 < starts.size() ? starts[k + 1] : static_cast<int>(line.size()) + 1;
  return WordExtent{starts[k], end};
}

}  // namespace

WordExtent wordUnder(std::string_view line, int column) {
  const std::vector<int> starts = wordStarts(line);
  return extentOf(starts, wordIndexAt(starts, column), line);
}

WordExtent wordBefore(std::string_view line, int column) {
  const std::vector<int> starts = wordStarts(line);
  size_t k = wordIndexAt(starts, column);
  // With starts 1 and 7, column 7 steps back to the word at 1, while column 8 stays with the word
  // at 7.
  if (starts[k] == column && k > 0) --k;
  return extentOf(starts, k, line);
}

// Past the last start this goes back: with starts 1 and 7, column 8 gives 7.
int nextWordStart(std::string_view line, int column) {
  if (line.empty()) return 1;
  const std::vector<int> starts = wordStarts(line);
  for (const int s : starts)
    if (s > column) return s;
  return starts.back();
}

int previousWordStart(std::string_view line, int column) {
  if (line.empty()) return 1;
  const std::vector<int> starts = wordStarts(line);
  size_t k = wordIndexAt(starts, column);
  if (starts[k] == column && k > 0) --k;
  return starts[k];
}

int firstNonBlank(std::string_view line) {
  const size_t i = line.find_first_not_of(' ');
  return i == std::string_view::npos ? 1 : static_cast<int>(i) + 1;
}

// A full line gives 80, not 81, so the cursor stays on a column that exists.
int lineEnd(std::string_view line) { return std::min(static_cast<int>(line.size()) + 1, kLineChars); }

}  // namespace zv
