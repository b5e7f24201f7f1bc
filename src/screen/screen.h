#pragma once
// The screen, keyboard and prompt layer every module draws and reads through: the thin screen
// library operations on the console, and the interaction services built on them (showText,
// readKey, promptField, waitFor).

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/console.h"
#include "screen/config_settings.h"
#include "screen/input_line.h"

namespace zv {

enum class KeyOutcome { Character, Special, Abort };

struct VideoModeInfo {
  int mode = kColourTextMode;
  int columns = kScreenCols;
  int page = 0;
};

// promptField modes.
namespace field {
inline constexpr int Clear = 1;
inline constexpr int Integer = 2;
inline constexpr int Real = 3;
inline constexpr int Text = 4;
inline constexpr int IntegerNoPrompt = 5;
inline constexpr int RealNoPrompt = 6;
inline constexpr int TextNoPrompt = 7;
}  // namespace field

// What promptField hands back besides the text left in the InputLine.
struct FieldResult {
  bool aborted = false;
  int16_t endKey = 0;     // 13 for Enter, else the scan code of the key that ended the field
  int16_t intValue = 0;   // the integer read, or the length of a text
  double realValue = 0.0;
  // A character was typed that the field had no room for (it beeped and was not taken), and the
  // field has not been emptied since: the text is the start of a longer one.
  bool overflowed = false;
};

// Takes over a field that a hang-up (ConsoleClosed) ends while it holds typed text: the text as
// Enter would hand it back (endKey Enter). Text that does not read is dropped as Enter drops it.
using FieldCommit = std::function<void(const FieldResult&)>;

using ScreenImage = std::array<Cell, kScreenRows * kScreenCols>;

class Screen {
 public:
  Screen(Console& console, const ConfigSettings& config) : console_(console), config_(config) {}

  Console& console() { return console_; }

  // Normal colours are the configured letter on background; reverse colours swap them.
  int letter() const { return config_.letterColour; }
  int background() const { return config_.backgroundColour; }

  // --- screen library ---
  void clearScreen(int letter, int background);
  bool setCursor(int row, int column);
  CursorPosition getCursor() const { return console_.cursor(); }
  // direction 1 scrolls up, anything else down; lines 0 (or the window height or more) blanks it.
  void scrollWindow(int direction, int lines, int letter, int background, int top, int left, int bottom,
                    int right);
  VideoModeInfo getVideoMode() const;
  bool setBorderColour(int colour);
  // Writes the text up to its first "%" at the cursor, moving the cursor right after each cell.
  bool writeText(std::string_view text, int letter, int background);
  // Writes the first character of text count times from the cursor; the cursor stays.
  bool writeRepeated(std::string_view text, int letter, int background, int count);
  int getRawKey() { return console_.getRawKey(); }
  void beep() { console_.beep(); }
  ClockReading getDateTime() { return console_.now(); }
  void saveScreen(ScreenImage& image) const;
  bool setDisplayPage(int page);

  // --- interaction services ---
  // count 0: the text at (row, column), remembering its width; count > 0: its first character
  // count times; count < 0: its first character as many times as the last text was wide.
  void showText(int count, int row, int column, int letter, int background, std::string_view text);
  // User text (a typed statement, a line of the command file): every character of text drawn as it
  // is, "%" included, from (row, column) to the end of the row at most; the cursor ends after it.
  void showVerbatim(int row, int column, std::string_view text, int letter, int background);
  // One key. alt-h (help for a nonzero topic) and alt-z (a capture image when capture is on) are
  // handled here and swallowed; alt-x is Abort; Enter and extended keys are Special.
  KeyOutcome readKey(char& character, int16_t& code, int helpTopic);
  // Prompts for, echoes, edits and validates one typed value. The field ends at the last column
  // (and at the 80 characters of the InputLine): a character it cannot take beeps. onHangUp, when
  // given, is how a field that commits into lasting state on Enter commits on the way out of a
  // hang-up too.
  FieldResult promptField(int mode, int row, int column, std::string_view prompt, char firstChar, int letter,
                          int background, int helpTopic, int16_t clearWidth = 0, const FieldCommit& onHangUp = {});
  // duration >= 0: seconds; < 0: hundredths of a second.
  void waitFor(int duration);
  // waitFor that an alt-x typed ahead or during the wait ends at once (true; that alt-x is taken).
  // Other keys stay queued.
  bool waitForUnlessAbort(int duration);
  // A status or error message: shown in reverse colours for `duration` (as waitFor), then erased.
  void flashMessage(int row, int column, std::string_view text, int duration);

  // Shared text buffer and remembered widths.
  InputLine inputLine;
  int16_t lastTextWidth = 0;
  int16_t lastFieldWidth = 0;

  // Screen capture (alt-z) and help (alt-h) are served by higher layers through these hooks.
  bool captureOn = false;
  std::function<void()> onCapture;
  std::function<void(int)> onHelp;

 private:
  // Writes one of the library's own messages at row 23, column 5, in light grey on black.
  void libraryMessage(std::string_view text);
  void putCell(int row, int column, char ch, uint8_t attr);

  Console& console_;
  const ConfigSettings& config_;
};

}  // namespace zv
