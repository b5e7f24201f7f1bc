#pragma once
// The console of the real program: the visible text page drawn through ncursesw, keys decoded to
// PC codes, SIGTERM, SIGINT and hang-ups turned into ConsoleClosed, the terminal restored on every way out.

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/key_decoder.h"

namespace zv {

class TerminalConsole : public Console {
 public:
  // Takes over the terminal. On failure (not a terminal, unknown terminal type) returns null and
  // says why in `error`; the terminal is left as it was.
  static std::unique_ptr<TerminalConsole> open(std::string& error);
  ~TerminalConsole() override;

  int getRawKey() override;
  ClockReading now() override;
  void sleepHundredths(int64_t hundredths) override;
  PollResult sleepUnlessAltX(int64_t hundredths) override;
  void beep() override;
  PollResult pollInput() override;

  // Gives the terminal back (idempotent): screen cleared, modes reset. The stop signals stay
  // blocked, so one that arrives after the run's end cannot change its exit status.
  void close();

  // Brings the terminal up to date with the visible page (only the cells that changed).
  void present();

 private:
  TerminalConsole() = default;
  bool start(std::string& error);
  // Waits until input, a signal or the deadline (milliseconds, -1 for none); true when input came.
  bool waitForInput(int timeoutMs);
  void drainInput();
  // Takes the first alt-x among the keys read so far.
  bool takeAltX();
  void handleResize();
  // How a PC attribute is drawn: terminal colours and video attributes.
  struct Look {
    short fg = 0;
    short bg = 0;
    unsigned attrs = 0;
  };
  Look lookOf(uint8_t attr) const;
  void followNormalColours();
  void drawCell(int row, int col, const Cell& cell);
  short colourPair(short fg, short bg);
  [[noreturn]] void reportClosed(const std::string& why, int signal);

  void* screen_ = nullptr;  // the ncurses SCREEN
  int signalFd_ = -1;
  bool open_ = false;
  bool closed_ = false;  // the terminal is gone or a stop was requested
  int closedSignal_ = 0;
  std::string closedWhy_;
  bool tooSmall_ = false;
  bool fullRedraw_ = true;
  bool utf8_ = true;
  bool colours_ = false;
  int colourScheme_ = 0;  // 16: 16 colours x 8 backgrounds; 8: 8 colours with bold; 0: none
  std::vector<short> pairOf_;  // colour pair of each terminal (fg x 16 + bg), -1 = not yet made
  int normalShown_ = -1;       // the attribute pair 0 stands for
  short pairsMade_ = 0;
  int pendingScan_ = -1;
  std::deque<PcKey> queue_;
  KeyDecoder decoder_;
  TextPage shown_{};
  int shownPage_ = -1;
};

}  // namespace zv
