#include "platform/memory_console.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace zv
