#pragma once
// The machine under the screen layer: a PC-style text console of 8 display pages of 25 x 80 cells,
// a keyboard that delivers PC key codes, a clock, a speaker. TerminalConsole is the real one,
// MemoryConsole the scripted one the tests drive.

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace zv {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenCols = 80;
inline constexpr int kDisplayPages = 8;

// PC text attribute: background x 16 + letter colour.
constexpr uint8_t makeAttribute(int letter, int background) {
  return static_cast<uint8_t>(((background & 0x0F) << 4) | (letter & 0x0F));
}

// One character cell: a code page 437 character byte and its attribute.
struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

using PageRow = std::array<Cell, kScreenCols>;
using TextPage = std::array<PageRow, kScreenRows>;

struct CursorPosition {
  int row = 0;
  int col = 0;
};

// The calendar and clock as the program reads them: four-digit year, time to the hundredth.
struct ClockReading {
  int year = 2000;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int hundredths = 0;
};

// The time of day of a reading in hundredths of a second, for measuring short spans.
inline int32_t hundredthsOfDay(const ClockReading& c) {
  return ((c.hour * 60 + c.minute) * 60 + c.second) * 100 + c.hundredths;
}

// Video modes: 3 is 80-column colour text, 7 monochrome text.
inline constexpr int kColourTextMode = 3;
inline constexpr int kMonoTextMode = 7;

// The terminal went away (hang-up) or the program was told to stop (SIGTERM, SIGINT). Raised out
// of a key wait, a sleep or a poll; the main program answers it by keeping the problem and ending
// the run.
class ConsoleClosed : public std::runtime_error {
 public:
  ConsoleClosed(const std::string& why, int signal) : std::runtime_error(why), signal_(signal) {}
  int signal() const { return signal_; }

 private:
  int signal_;
};

// What a poll of the keyboard found while the program was busy.
enum class PollResult {
  Nothing,  // no alt-x among the keys typed ahead
  AltX,     // the user typed alt-x: the computation in progress is to be given up
};

class Console {
 public:
  Console() { clearAllPages(); }
  virtual ~Console() = default;
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Text pages. Output goes to the visible page; the others keep their contents.
  TextPage& page(int p) { return pages_.at(static_cast<size_t>(p)); }
  const TextPage& page(int p) const { return pages_.at(static_cast<size_t>(p)); }
  TextPage& visible() { return page(visiblePage_); }
  const TextPage& visible() const { return page(visiblePage_); }
  int visiblePage() const { return visiblePage_; }
  void setVisiblePage(int p) {
    if (p >= 0 && p < kDisplayPages) visiblePage_ = p;
  }
  CursorPosition& cursor() { return cursors_.at(static_cast<size_t>(visiblePage_)); }
  const CursorPosition& cursor() const { return cursors_.at(static_cast<size_t>(visiblePage_)); }

  // The attribute most cells have: the one the visible page was last cleared to. A terminal can
  // draw it more cheaply than the others.
  uint8_t normalAttribute() const { return normalAttribute_; }
  void setNormalAttribute(uint8_t attr) { normalAttribute_ = attr; }

  int videoMode() const { return videoMode_; }
  int borderColour() const { return borderColour_; }
  void setBorderColour(int colour) { borderColour_ = colour; }

  // One keyboard byte, no echo: an ordinary key is its character code, an extended key is 0 and
  // then its scan code on the next call. Waits for a key; everything drawn is on the screen first.
  virtual int getRawKey() = 0;
  // Current date and time.
  virtual ClockReading now() = 0;
  // Pause for the given hundredths of a second; keys typed meanwhile stay queued.
  virtual void sleepHundredths(int64_t hundredths) = 0;
  // The same pause, which an alt-x typed ahead or during it ends at once: that one alt-x is
  // taken and the answer is AltX; every other key stays queued in the order it was typed. Raises
  // ConsoleClosed as pollInput does.
  virtual PollResult sleepUnlessAltX(int64_t hundredths) = 0;
  virtual void beep() = 0;
  // A look at the keyboard between the steps of a long computation; never waits. Raises
  // ConsoleClosed when a hang-up or a stop signal is pending. When alt-x is among the keys typed
  // ahead, takes that one alt-x and answers AltX; every other key stays queued in the order it
  // was typed. The screen as drawn so far is shown. Cheap enough to be asked every few thousand
  // steps or every hundredth of a second.
  virtual PollResult pollInput() = 0;

 protected:
  void setVideoMode(int mode) { videoMode_ = mode; }

 private:
  void clearAllPages() {
    for (auto& p : pages_)
      for (auto& r : p) r.fill(Cell{});
  }

  std::array<TextPage, kDisplayPages> pages_{};
  std::array<CursorPosition, kDisplayPages> cursors_{};
  int visiblePage_ = 0;
  int videoMode_ = kColourTextMode;
  int borderColour_ = 0;
  uint8_t normalAttribute_ = 0x07;
};

}  // namespace zv
