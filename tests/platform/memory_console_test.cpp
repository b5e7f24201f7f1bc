#include "platform/memory_console.h"

#include <gtest/gtest.h>

#include "platform/keys.h"

namespace zv {
namespace {

TEST(MemoryConsole, ClockAdvancesOnlyBySleepingAndCarriesIntoTheDate) {
  MemoryConsole c;
  c.setClock(ClockReading{2026, 12, 31, 23, 59, 59, 90});
  c.sleepHundredths(25);
  const ClockReading r = c.now();
  EXPECT_EQ(r.year, 2027);
  EXPECT_EQ(r.month, 1);
  EXPECT_EQ(r.day, 1);
  EXPECT_EQ(r.hour, 0);
  EXPECT_EQ(r.second, 0);
  EXPECT_EQ(r.hundredths, 15);
}

TEST(MemoryConsole, ExtendedKeysArriveAsZeroThenScanCode) {
  MemoryConsole c;
  c.type("a").press(72).hangUp();
  EXPECT_EQ(c.getRawKey(), 'a');
  EXPECT_EQ(c.getRawKey(), 0);
  EXPECT_EQ(c.getRawKey(), 72);
  EXPECT_THROW(c.getRawKey(), ConsoleClosed);
  MemoryConsole empty;
  EXPECT_THROW(empty.getRawKey(), KeysExhausted);
}

TEST(MemoryConsole, PollTakesOnlyTheFirstAltXTypedAheadAndNeverWaits) {
  MemoryConsole c;
  c.type("a").press(key::Down).alt('x').type("b").alt('x');
  EXPECT_EQ(c.getRawKey(), 'a');
  EXPECT_EQ(c.getRawKey(), 0);  // half of Down: its scan code is not mistaken for a key
  EXPECT_EQ(c.pollInput(), PollResult::AltX);
  EXPECT_EQ(c.getRawKey(), key::Down);
  EXPECT_EQ(c.getRawKey(), 'b');
  EXPECT_EQ(c.pollInput(), PollResult::AltX);
  EXPECT_EQ(c.pollInput(), PollResult::Nothing);
  EXPECT_EQ(c.pendingKeys(), 0u);

  // A scan code equal to alt-x's inside another key is no alt-x; keys after a hang-up were never typed.
  MemoryConsole d;
  d.type(std::string(1, static_cast<char>(key::AltX))).type("c").hangUp().alt('x');
  EXPECT_EQ(d.pollInput(), PollResult::Nothing);
  EXPECT_EQ(d.pendingKeys(), 5u);
  EXPECT_EQ(d.getRawKey(), key::AltX);
  EXPECT_EQ(d.getRawKey(), 'c');
  EXPECT_THROW(d.pollInput(), ConsoleClosed);
  EXPECT_THROW(d.getRawKey(), ConsoleClosed);
}

// A timed wait that alt-x ends: the alt-x typed ahead is taken and no time passes; the other keys
// stay. Without an alt-x the whole time passes. Either way the screen of the wait is recorded.
TEST(MemoryConsole, AltXTypedAheadEndsATimedWaitAtOnce) {
  MemoryConsole c;
  c.type("a").alt('x').type("b");
  EXPECT_EQ(c.sleepUnlessAltX(500), PollResult::AltX);
  EXPECT_EQ(c.elapsedHundredths(), 0);
  EXPECT_EQ(c.sleepUnlessAltX(500), PollResult::Nothing);
  EXPECT_EQ(c.elapsedHundredths(), 500);
  EXPECT_EQ(c.screensAtSleeps().size(), 2u);
  EXPECT_EQ(c.getRawKey(), 'a');
  EXPECT_EQ(c.getRawKey(), 'b');
  c.hangUp();
  EXPECT_THROW(c.sleepUnlessAltX(500), ConsoleClosed);
}

}  // namespace
}  // namespace zv
