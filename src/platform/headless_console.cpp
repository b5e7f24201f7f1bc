/*
 * Stands in for a terminal by answering key waits itself and passing row-24 text to a stream. Each
 * wait looks for a stop signal through pollInput before reportMessageRow runs, so a wait that
 * throws leaves its message on the row. stopTold_ links the two sides: pollInput sets it, and
 * timed waits then skip the poll.
 */
#include "platform/headless_console.h"
#include "platform/system_clock.h"

#include <ctime>
#include <string>

#include "platform/cp437.h"
#include "platform/keys.h"

namespace zv {

namespace {

// Three bytes is the longest form made here, enough for code points up to 0xFFFF. For example,
// 0xE9 becomes C3 A9.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

HeadlessConsole::HeadlessConsole(std::ostream& messages, std::ostream* output, StopSignals* stops)
    : messages_(messages), output_(output), stops_(stops) {}

// Alt-x takes two calls: the first returns 0 and stores scan code 45, the second returns 45 and
// clears it.
int HeadlessConsole::getRawKey() {
  pollInput();
  if (pendingScan_ >= 0) {
    const int scan = pendingScan_;
    pendingScan_ = -1;
    return scan;
  }
  reportMessageRow();
  // Checked before counting, so 1000 waits are answered and the next one throws.
  if (keyWaits_ >= kKeyWaitLimit) throw NoKeysToRead();
  ++keyWaits_;
  pendingScan_ = key::AltX;
  return 0;
}

ClockReading HeadlessConsole::now() { return readSystemClock(); }

void HeadlessConsole::sleepHundredths(int64_t /*hundredths*/) {
  // Once the stop has been told, the keep that follows it shows its messages like any other
  // wait and is not stopped again.
  if (!stopTold_) pollInput();
  reportMessageRow();
}

PollResult HeadlessConsole::sleepUnlessAltX(int64_t hundredths) {
  sleepHundredths(hundredths);
  return PollResult::Nothing;
}

PollResult HeadlessConsole::pollInput() {
  if (stops_ != nullptr) {
    if (const int signal = stops_->pending(); signal != 0) {
      // Must be set before the throw, since sleepHundredths reads it later.
      stopTold_ = true;
      throw ConsoleClosed("stopped by a signal", signal);
    }
  }
  return PollResult::Nothing;
}

void HeadlessConsole::reportMessageRow() {
  PageRow& row = visible()[kMessageRow];
  size_t end = row.size();
  while (end > 0 && row[end - 1].ch == ' ') --end;
  // Leaving here on a blank row guarantees that the forward scan below meets a non-blank cell.
  if (end == 0) return;
  size_t start = 0;
  while (row[start].ch == ' ') ++start;
  std::string line;
  for (size_t c = start; c < end; ++c) appendUtf8(line, cp437ToUnicode(row[c].ch));
  if (output_ != nullptr) output_->flush();
  messages_ << line << '\n';
  messages_.flush();
  row.fill(Cell{});
}

}  // namespace zv
