/*
 * Replays a scripted queue of keys against a virtual clock. The script builders append to script_,
 * getRawKey consumes it from the front, and polls and interruptible sleeps search it for alt-x
 * through takeAltX. An extended key is two entries, 0 and then the scan code, and midKey_
 * remembers a reader stopped between them so that searches stay aligned. Time is a start point
 * plus elapsed_, which only sleeps advance, so results do not depend on the real clock.
 */
#include "platform/memory_console.h"

#include <chrono>
#include <cstddef>

namespace zv {

namespace {

// Negative, so it cannot be mistaken for a byte of typed text.
constexpr int kHangUpEntry = -1;

// Counts whole days since 1970 and adds the time of day: 1970-01-02 01:00:00 gives 86400 + 3600 =
// 90000. Hundredths are kept apart.
int64_t secondsOf(const ClockReading& r) {
  using namespace std::chrono;
  const sys_days day = year_month_day{year{r.year}, month{static_cast<unsigned>(r.month)},
                                      std::chrono::day{static_cast<unsigned>(r.day)}};
  return day.time_since_epoch().count() * 86400LL + r.hour * 3600LL + r.minute * 60LL + r.second;
}

}  // namespace

MemoryConsole::MemoryConsole(int mode) {
  setVideoMode(mode);
  setClock(ClockReading{2026, 12, 22, 10, 30, 0, 0});
}

MemoryConsole& MemoryConsole::type(std::string_view text) {
  // The cast keeps bytes from 0x80 up positive; as a signed char, 0xFF would become -1 and read as
  // a hang-up.
  for (char c : text) script_.push_back(static_cast<uint8_t>(c));
  return *this;
}

MemoryConsole& MemoryConsole::press(int scanCode) {
  script_.push_back(0);
  script_.push_back(scanCode);
  return *this;
}

MemoryConsole& MemoryConsole::alt(char letter) { return press(key::altLetter(letter)); }

MemoryConsole& MemoryConsole::keys(std::string_view script) {
  static constexpr struct {
    std::string_view name;
    int code;  // < 256: an ordinary key; else 256 + scan code
  } kNames[] = {{"Enter", 13},           {"Esc", 27},           {"BS", 8},
                {"Tab", 9},              {"Up", 256 + key::Up}, {"Down", 256 + key::Down},
                {"Left", 256 + key::Left}, {"Right", 256 + key::Right}, {"Home", 256 + key::Home},
                {"End", 256 + key::End}, {"PgUp", 256 + key::PgUp}, {"PgDn", 256 + key::PgDn},
                {"Ins", 256 + key::Insert}, {"Del", 256 + key::Delete}, {"S-F5", 256 + key::ShiftF5},
                {"C-Left", 256 + key::CtrlLeft}, {"C-Right", 256 + key::CtrlRight},
                {"C-Home", 256 + key::CtrlHome}, {"C-End", 256 + key::CtrlEnd},
                {"C-PgUp", 256 + key::CtrlPgUp}, {"C-PgDn", 256 + key::CtrlPgDn}};
  size_t i = 0;
  while (i < script.size()) {
    // A '<' with no '>' after it is typed as an ordinary character.
    const size_t close = script[i] == '<' ? script.find('>', i) : std::string_view::npos;
    if (close == std::string_view::npos) {
      type(script.substr(i, 1));
      ++i;
      continue;
    }
    const std::string_view name = script.substr(i + 1, close - i - 1);
    i = close + 1;
    int code = -1;
    for (const auto& n : kNames)
      if (n.name == name) code = n.code;
    // F10 gives 256 + 59 - 1 + 10 = 324, which is pressed below as scan code 68.
    if (code < 0 && name.size() >= 2 && name[0] == 'F')
      code = 256 + key::F1 - 1 + std::stoi(std::string(name.substr(1)));
    if (code < 0 && name.rfind("alt-F", 0) == 0) code = 256 + key::AltF1 - 1 + std::stoi(std::string(name.substr(5)));
    if (code < 0 && name.size() == 5 && name.rfind("alt-", 0) == 0) code = 256 + key::altLetter(name[4]);
    // Exactly 256 means altLetter returned 0, as for alt-1, so it is refused like an unknown name.
    if (code < 0 || code == 256) throw std::logic_error("unknown key name <" + std::string(name) + "> in a key script");
    if (code >= 256) press(code - 256);
    else script_.push_back(code);
  }
  return *this;
}

MemoryConsole& MemoryConsole::hangUp() {
  script_.push_back(kHangUpEntry);
  return *this;
}

int MemoryConsole::getRawKey() {
  if (script_.empty())
    throw KeysExhausted("the program waits for a key but the test script has no keys left");
  const int k = script_.front();
  // The entry is not popped, so every later wait or poll that reaches it throws again.
  if (k == kHangUpEntry) throw ConsoleClosed("terminal hung up", 1);
  script_.pop_front();
  // Counts entries rather than keys: an extended key adds two.
  ++keysRead_;
  // Set by the leading 0 and cleared by the entry after it, whatever its value.
  midKey_ = !midKey_ && k == 0;
  return k;
}

PollResult MemoryConsole::pollInput() {
  ++polls_;
  return takeAltX();
}

PollResult MemoryConsole::takeAltX() {
  if (!script_.empty() && script_.front() == kHangUpEntry) throw ConsoleClosed("terminal hung up", 1);
  // The scan code of a key half read belongs to that key.
  size_t i = midKey_ ? 1 : 0;
  while (i < script_.size() && script_[i] != kHangUpEntry) {
    // An ordinary byte is one entry; a 0 at the very end has no scan code to look at and is passed
    // over the same way.
    if (script_[i] != 0 || i + 1 >= script_.size()) {
      ++i;
      continue;
    }
    if (script_[i + 1] == key::AltX) {
      // Both halves go together: a, 0, 45, b becomes a, b.
      script_.erase(script_.begin() + static_cast<std::ptrdiff_t>(i),
                    script_.begin() + static_cast<std::ptrdiff_t>(i + 2));
      return PollResult::AltX;
    }
    // Skips the pair as a unit, so a scan code is never read as the start of a key.
    i += 2;
  }
  return PollResult::Nothing;
}

void MemoryConsole::setClock(const ClockReading& reading) {
  startSeconds_ = secondsOf(reading);
  startHundredths_ = reading.hundredths;
  elapsed_ = 0;
}

ClockReading MemoryConsole::now() {
  using namespace std::chrono;
  // Start and elapsed hundredths are added before splitting, so they carry: 50 + 75 = 125 gives
  // one more second and 25 hundredths.
  const int64_t totalHundredths = startHundredths_ + elapsed_;
  const int64_t seconds = startSeconds_ + totalHundredths / 100;
  const sys_days day{days{seconds / 86400}};
  const year_month_day ymd{day};
  const int64_t inDay = seconds % 86400;
  ClockReading r;
  r.year = static_cast<int>(ymd.year());
  r.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  r.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  r.hour = static_cast<int>(inDay / 3600);
  r.minute = static_cast<int>(inDay / 60 % 60);
  r.second = static_cast<int>(inDay % 60);
  r.hundredths = static_cast<int>(totalHundredths % 100);
  return r;
}

void MemoryConsole::sleepHundredths(int64_t hundredths) {
  screensAtSleeps_.push_back(visible());
  // A zero or negative sleep still records the screen but never turns the clock back.
  if (hundredths > 0) elapsed_ += hundredths;
}

PollResult MemoryConsole::sleepUnlessAltX(int64_t hundredths) {
  screensAtSleeps_.push_back(visible());
  // Checked before time is added, so an interrupted pause leaves the clock unchanged.
  if (takeAltX() == PollResult::AltX) return PollResult::AltX;
  if (hundredths > 0) elapsed_ += hundredths;
  return PollResult::Nothing;
}

std::string MemoryConsole::rowOf(const TextPage& page, int row) {
  std::string s;
  for (const Cell& c : page.at(static_cast<size_t>(row))) s.push_back(static_cast<char>(c.ch));
  return s;
}

std::string MemoryConsole::rowText(int row, int p) const { return rowOf(p < 0 ? visible() : page(p), row); }

std::string MemoryConsole::rowTrimmed(int row, int p) const {
  std::string s = rowText(row, p);
  // For an all-blank row the search returns npos, and npos + 1 wraps to 0, so the whole string is
  // erased.
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

uint8_t MemoryConsole::attrAt(int row, int col, int p) const {
  const TextPage& pg = p < 0 ? visible() : page(p);
  return pg.at(static_cast<size_t>(row)).at(static_cast<size_t>(col)).attr;
}

}  // namespace zv
