#pragma once
// The console of a run without a terminal (zebvora --run). Nobody reads its pages and nobody
// types: a key wait never blocks but is answered at once with alt-x, so any screen reached by
// mistake is left as the user leaves it; a timed wait does not wait. A message that the screen
// would show on row 24 for a person to read goes to the message stream as one line instead,
// noticed at the timed wait (or key wait) that follows it, and is then taken off the row. A stop
// signal is raised at the next key wait, poll or timed wait; after that only key waits and
// polls raise it again, so the keep path can still tell what it could not write.
// A screen that asks again and again although every answer is alt-x would never end: past a
// bound the console gives up with NoKeysToRead.

#include <cstdint>
#include <ostream>
#include <stdexcept>

#include "platform/console.h"
#include "platform/stop_signals.h"

namespace zv {

class NoKeysToRead : public std::runtime_error {
 public:
  NoKeysToRead() : std::runtime_error("a screen kept waiting for keys in a run without a terminal") {}
};

class HeadlessConsole : public Console {
 public:
  // messages: where row-24 messages go (standard error). output: a stream flushed before each
  // message, so that the two keep their order when they go to one file. stops: the stop signals
  // to look at, or none (tests).
  explicit HeadlessConsole(std::ostream& messages, std::ostream* output = nullptr, StopSignals* stops = nullptr);

  int getRawKey() override;
  ClockReading now() override;
  void sleepHundredths(int64_t hundredths) override;
  // As sleepHundredths: there are no keys, so never AltX.
  PollResult sleepUnlessAltX(int64_t hundredths) override;
  void beep() override {}
  // Raises ConsoleClosed for a stop signal that has arrived; there are no keys, so never AltX.
  PollResult pollInput() override;

  // Key waits answered so far (each with alt-x), and how many are answered before NoKeysToRead.
  int keyWaits() const { return keyWaits_; }
  static constexpr int kKeyWaitLimit = 1000;

 private:
  static constexpr int kMessageRow = 24;
  void reportMessageRow();

  std::ostream& messages_;
  std::ostream* output_;
  StopSignals* stops_;
  int pendingScan_ = -1;
  int keyWaits_ = 0;
  bool stopTold_ = false;  // a stop signal has been raised as ConsoleClosed
};

}  // namespace zv
