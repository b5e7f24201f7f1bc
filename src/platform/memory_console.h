#pragma once
// The console the tests drive: keys come from a script, the clock is virtual (a sleep advances it
// at once), beeps are counted and the screen cells can be read back.

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/keys.h"

namespace zv {

// Raised when a key is wanted and the script has none left: a test failure, never a hang.
class KeysExhausted : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class MemoryConsole : public Console {
 public:
  explicit MemoryConsole(int videoMode = kColourTextMode);

  // Script. type() queues ordinary keys byte by byte; press() queues an extended key by scan code.
  MemoryConsole& type(std::string_view text);
  MemoryConsole& press(int scanCode);
  MemoryConsole& enter() { return type("\r"); }
  MemoryConsole& alt(char letter);
  // A key script: text is typed as it stands, <Name> presses a named key: Enter Esc BS Tab Up
  // Down Left Right Home End PgUp PgDn Ins Del F1..F10 S-F5 C-Left C-Right C-Home C-End C-PgUp
  // C-PgDn, alt-F1..alt-F10 and alt-a..alt-z. An unknown name is a test error.
  MemoryConsole& keys(std::string_view script);
  // The next key wait reports the terminal as closed (as a hang-up would); a poll reports it too
  // once the keys scripted before it have been read.
  MemoryConsole& hangUp();
  size_t pendingKeys() const { return script_.size(); }

  int getRawKey() override;
  ClockReading now() override;
  void sleepHundredths(int64_t hundredths) override;
  // Every key of the script counts as typed ahead: an alt-x anywhere before a scripted hang-up
  // ends the pause before any time passes.
  PollResult sleepUnlessAltX(int64_t hundredths) override;
  void beep() override { ++beeps_; }
  // Every key of the script counts as typed ahead, up to a scripted hang-up: a poll takes the
  // first alt-x among them and leaves the others in order.
  PollResult pollInput() override;
  int polls() const { return polls_; }

  void setClock(const ClockReading& reading);
  int64_t elapsedHundredths() const { return elapsed_; }
  int beeps() const { return beeps_; }
  int keysRead() const { return keysRead_; }
  // The visible page as it stood at the start of each sleep: what a timed message showed.
  const std::vector<TextPage>& screensAtSleeps() const { return screensAtSleeps_; }
  static std::string rowOf(const TextPage& page, int row);

  // The characters of one row of a page (the visible page when page is -1), as bytes.
  std::string rowText(int row, int page = -1) const;
  // The same with trailing blanks removed.
  std::string rowTrimmed(int row, int page = -1) const;
  uint8_t attrAt(int row, int col, int page = -1) const;

 private:
  // Takes the first alt-x of the script before a hang-up; a hang-up at its front raises it.
  PollResult takeAltX();

  // A scripted entry: a byte, or -1 for a hang-up.
  std::deque<int> script_;
  int64_t startSeconds_ = 0;  // seconds since 1970-01-01 of the clock's start
  int startHundredths_ = 0;
  int64_t elapsed_ = 0;       // hundredths slept since the start
  int beeps_ = 0;
  int keysRead_ = 0;
  int polls_ = 0;
  bool midKey_ = false;  // the 0 of an extended key has been read, its scan code not yet
  std::vector<TextPage> screensAtSleeps_;
};

}  // namespace zv
