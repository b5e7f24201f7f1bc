#pragma once
// A scripted console whose clock moves on every time it is read, as the clock does while a long
// computation runs; each reading also keeps the screen as it stood (screensAtSleeps).

#include <cstdint>
#include <filesystem>

#include "platform/keys.h"
#include "platform/memory_console.h"
#include "support/test_bench.h"
#include "workbench/workbench.h"

namespace zv::test {

class TickingConsole : public MemoryConsole {
 public:
  // Hundredths of a second the clock moves on per reading.
  int64_t step = 1;
  // When more than 0: alt-x is typed at that reading from now, counted down by each reading.
  int readingsBeforeAltX = 0;

  ClockReading now() override {
    sleepHundredths(step);
    if (readingsBeforeAltX > 0 && --readingsBeforeAltX == 0) press(key::AltX);
    return MemoryConsole::now();
  }
};

// A workbench over a ticking console and its own working directory.
struct TickingBench {
  TempDir dir;
  TickingConsole console;
  Workbench wb{console, dir.path()};
};

}  // namespace zv::test
