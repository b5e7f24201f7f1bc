/*
 * Writes text into the console's visible page, and reads keys and typed fields on top of that.
 * Drawing goes through putCell, apart from clearing and scrolling, and most writers start at the
 * console's cursor, which setCursor places first. promptField is built from readKey for input and
 * showText and writeRepeated for the echo, and leaves the typed text in inputLine. Two widths
 * carry over between calls: lastTextWidth lets showText erase the text it showed last, and
 * lastFieldWidth lets a later Clear call erase the fields.
 */
#include "screen/screen.h"

#include <algorithm>

#include "platform/keys.h"
#include "screen/text_tools.h"

namespace zv {

namespace {

// A text ends at its first "%".
std::string_view untilPercent(std::string_view text) { return text.substr(0, text.find('%')); }

// A waitFor duration: seconds, or hundredths when negative.
int64_t hundredthsOf(int duration) {
  // 3 gives 300 hundredths, -50 gives 50.
  return duration >= 0 ? static_cast<int64_t>(duration) * 100 : -static_cast<int64_t>(duration);
}

}  // namespace

void Screen::putCell(int row, int column, char ch, uint8_t attr) {
  // Cells outside the screen are dropped silently, so callers may run over an edge.
  if (row < 0 || row >= kScreenRows || column < 0 || column >= kScreenCols) return;
  console_.visible()[static_cast<size_t>(row)][static_cast<size_t>(column)] =
      Cell{static_cast<uint8_t>(ch), attr};
}

void Screen::libraryMessage(std::string_view text) {
  CursorPosition& cur = console_.cursor();
  // The cursor moves to the message and stays behind its last character; it does not return to
  // where it was.
  cur = CursorPosition{23, 5};
  for (const char c : text) {
    putCell(cur.row, cur.col, c, 0x07);
    ++cur.col;
  }
}

void Screen::clearScreen(int letter, int background) {
  const uint8_t attr = makeAttribute(letter, background);
  for (auto& row : console_.visible()) row.fill(Cell{' ', attr});
  console_.setNormalAttribute(attr);
}

bool Screen::setCursor(int row, int column) {
  if (row < 0 || row >= kScreenRows) {
    libraryMessage(" row out of range ");
    return false;
  }
  if (column < 0 || column >= kScreenCols) {
    libraryMessage(" column out of range ");
    return false;
  }
  console_.cursor() = CursorPosition{row, column};
  return true;
}

void Screen::scrollWindow(int direction, int lines, int letter, int background, int top, int left, int bottom,
                          int right) {
  top = std::max(top, 0);
  left = std::max(left, 0);
  bottom = std::min(bottom, kScreenRows - 1);
  right = std::min(right, kScreenCols - 1);
  if (top > bottom || left > right) return;
  const Cell blank{' ', makeAttribute(letter, background)};
  const int height = bottom - top + 1;
  // A count of zero or less, or one that covers the window, blanks all of it.
  if (lines <= 0 || lines >= height) lines = height;
  TextPage& pg = console_.visible();
  auto rowAt = [&](int r) -> PageRow& { return pg[static_cast<size_t>(r)]; };
  if (direction == 1) {
    // Rows are filled from the top down so that each source row is read before it is overwritten.
    // With top 5, bottom 10 and 2 lines, row 5 takes row 7, row 8 takes row 10, and rows 9 and 10
    // become blank.
    for (int r = top; r <= bottom; ++r) {
      for (int c = left; c <= right; ++c)
        rowAt(r)[static_cast<size_t>(c)] = r + lines <= bottom ? rowAt(r + lines)[static_cast<size_t>(c)] : blank;
    }
  } else {
    // Moving down needs the opposite order, from the bottom up, for the same reason.
    for (int r = bottom; r >= top; --r) {
      for (int c = left; c <= right; ++c)
        rowAt(r)[static_cast<size_t>(c)] = r - lines >= top ? rowAt(r - lines)[static_cast<size_t>(c)] : blank;
    }
  }
}

VideoModeInfo Screen::getVideoMode() const {
  return VideoModeInfo{console_.videoMode(), kScreenCols, console_.visiblePage()};
}

bool Screen::setBorderColour(int colour) {
  console_.setBorderColour(colour);
  return true;
}

bool Screen::writeText(std::string_view text, int letter, int background) {
  const uint8_t attr = makeAttribute(letter, background);
  CursorPosition& cur = console_.cursor();
  for (const char c : untilPercent(text)) {
    if (cur.col >= kScreenCols) break;  // no wrapping: the rest of a long text is not shown
    putCell(cur.row, cur.col, c, attr);
    ++cur.col;
  }
  return true;
}

bool Screen::writeRepeated(std::string_view text, int letter, int background, int count) {
  const char ch = text.empty() ? ' ' : text.front();
  const uint8_t attr = makeAttribute(letter, background);
  // A copy, so the console's cursor stays on the first cell written. The backspace in promptField
  // relies on this.
  const CursorPosition cur = console_.cursor();
  for (int i = 0; i < count && cur.col + i < kScreenCols; ++i) putCell(cur.row, cur.col + i, ch, attr);
  return true;
}

void Screen::saveScreen(ScreenImage& image) const {
  const TextPage& pg = console_.visible();
  for (int r = 0; r < kScreenRows; ++r)
    for (int c = 0; c < kScreenCols; ++c)
      image[static_cast<size_t>(r * kScreenCols + c)] = pg[static_cast<size_t>(r)][static_cast<size_t>(c)];
}

bool Screen::setDisplayPage(int page) {
  if (page < 0 || page >= kDisplayPages) return false;
  console_.setVisiblePage(page);
  return true;
}

// Unlike writeText, this shows a "%" as a character and does not end there.
void Screen::showVerbatim(int row, int column, std::string_view text, int letter, int background) {
  setCursor(row, column);
  const uint8_t attr = makeAttribute(letter, background);
  CursorPosition& cur = console_.cursor();
  for (const char c : text) {
    if (cur.col >= kScreenCols) break;
    putCell(cur.row, cur.col, c, attr);
    ++cur.col;
  }
}

void Screen::showText(int count, int row, int column, int letter, int background, std::string_view text) {
  setCursor(row, column);
  if (count == 0) {
    writeText(text, letter, background);
    // The width is one more than the letters shown: "ABC%" at column 10 leaves the cursor at 13,
    // giving 4. A later call with a negative count covers that many cells.
    lastTextWidth = static_cast<int16_t>(console_.cursor().col - column + 1);
  } else if (count > 0) {
    writeRepeated(text, letter, background, count);
  } else {
    writeRepeated(text, letter, background, lastTextWidth);
  }
}

KeyOutcome Screen::readKey(char& character, int16_t& code, int helpTopic) {
  for (;;) {
    // A first byte of 0 announces a special key, whose scan code is the next byte.
    const int b = console_.getRawKey();
    if (b == key::Enter) {
      character = static_cast<char>(b);
      code = key::Enter;
      return KeyOutcome::Special;
    }
    if (b != 0) {
      char c = static_cast<char>(b);
      toUpper(&c, 1);
      character = c;
      code = static_cast<int16_t>(static_cast<unsigned char>(c));
      return KeyOutcome::Character;
    }
    const int scan = console_.getRawKey();
    character = 0;
    code = static_cast<int16_t>(scan);
    if (scan == key::AltH) {
      // Help and capture are served inside the loop, so the caller never sees these keys and goes
      // on waiting for a real one.
      if (helpTopic != 0 && onHelp) onHelp(helpTopic);
      continue;
    }
    if (scan == key::AltZ) {
      if (captureOn && onCapture) onCapture();
      continue;
    }
    if (scan == key::AltX) return KeyOutcome::Abort;
    return KeyOutcome::Special;
  }
}

FieldResult Screen::promptField(int mode, int row, int column, std::string_view prompt, char firstChar, int letter,
                                int background, int helpTopic, int16_t clearWidth, const FieldCommit& onHangUp) {
  FieldResult result;
  if (mode == field::Clear) {
    // A negative clearWidth gives the width itself; otherwise the widest field since the last
    // Clear is erased.
    const int w = clearWidth < 0 ? -clearWidth : lastFieldWidth;
    if (w >= 1 && w <= 80) showText(w, row, column, letter, background, " ");
    lastFieldWidth = 0;
    return result;
  }
  const bool withPrompt = mode == field::Integer || mode == field::Real || mode == field::Text;
  setCursor(row, column);
  if (withPrompt) writeText(prompt, letter, background);
  const CursorPosition start = console_.cursor();
  const int r0 = start.row;
  // c0 is the column just before the first echoed character, and e the column of the last one.
  // With c0 at 20, the first character goes to column 21 and to buffer position 1.
  const int c0 = withPrompt ? start.col : column;

  int count = 0;
  int e = c0;
  auto ordinary = [&](char ch) {
    if (ch == key::Backspace) {
      if (count > 0) {
        // The cursor rests on the last echoed character, so one blank written there erases it
        // before e steps back.
        writeRepeated(" ", letter, background, 1);
        --e;
        inputLine.at(count) = ' ';
        --count;
        setCursor(row, e);
        if (count == 0) result.overflowed = false;
      }
      return;
    }
    // The buffer holds 80 characters and the echo stops at the last column.
    if (count >= InputLine::kLength || e + 1 >= kScreenCols) {
      beep();
      result.overflowed = true;
      return;
    }
    ++e;
    const char shown[2] = {ch, '\0'};
    showText(1, row, e, letter, background, std::string_view(shown, 1));
    ++count;
    inputLine.at(count) = ch;
  };

  // The text typed so far, read as the mode reads it; false when a number does not read.
  auto take = [&](FieldResult& r) {
    // The buffer is not cleared when a field starts, so only the first `count` characters belong
    // to this one.
    const std::string_view typed = inputLine.first(count);
    if (mode == field::Text || mode == field::TextNoPrompt) {
      // For text the value returned is the number of characters typed; the text itself stays in
      // inputLine, upper-cased.
      r.intValue = static_cast<int16_t>(count);
      toUpper(inputLine.text.data(), count);
      return true;
    }
    if (mode == field::Real || mode == field::RealNoPrompt) return parseReal(typed, r.realValue);
    return parseInteger(typed, r.intValue);
  };

  // A key the caller has already read becomes the first character, as if typed here. Blank and NUL
  // mean there is none.
  if (firstChar != ' ' && firstChar != '\0') ordinary(firstChar);
  for (;;) {
    char ch = 0;
    int16_t code = 0;
    KeyOutcome outcome = KeyOutcome::Special;
    try {
      outcome = readKey(ch, code, helpTopic);
    } catch (const ConsoleClosed&) {
      // The hang-up takes the field as Enter would, then goes on unwinding.
      FieldResult typed;
      typed.endKey = key::Enter;
      // The commit is skipped when nothing was typed or the number does not read.
      if (onHangUp && count > 0 && take(typed)) onHangUp(typed);
      throw;
    }
    if (outcome == KeyOutcome::Character) {
      ordinary(ch);
      continue;
    }
    if (outcome == KeyOutcome::Abort) {
      const int c = console_.cursor().col;
      // Erases prompt and echo together, from the field's column up to the cursor.
      const int n = c - column + 1;
      if (n > 0) showText(n, row, column, letter, background, " ");
      result.aborted = true;
      return result;
    }
    const int w = e - column + 1;
    // The prompt counts in the width: column 10 with the last character in 25 gives 16. The
    // maximum is kept so that one Clear covers several fields entered at the same place.
    lastFieldWidth = static_cast<int16_t>(std::max<int>(lastFieldWidth, w));
    result.endKey = code;
    // A text is accepted at once; only a number that does not read goes on to the message and a
    // fresh start.
    if (take(result)) return result;

    beep();
    flashMessage(24, 65, "INVALID INPUT%", 3);
    if (count > 0) showText(count, r0, c0 + 1, letter, background, " ");
    // The message and the erasing both moved the cursor, so it is put back before typing starts
    // again.
    setCursor(r0, c0);
    count = 0;
    e = c0;
    result.overflowed = false;
  }
}

void Screen::waitFor(int duration) { console_.sleepHundredths(hundredthsOf(duration)); }

bool Screen::waitForUnlessAbort(int duration) {
  return console_.sleepUnlessAltX(hundredthsOf(duration)) == PollResult::AltX;
}

void Screen::flashMessage(int row, int column, std::string_view text, int duration) {
  showText(0, row, column, background(), letter(), text);
  waitFor(duration);
  // The count of -1 erases the width recorded by the showText above, so no other text may be shown
  // in between.
  showText(-1, row, column, letter(), background(), " ");
}

}  // namespace zv
