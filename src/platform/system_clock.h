#pragma once
// The machine's calendar and clock in local time, as the consoles hand them to the program.

#include "platform/console.h"

namespace zv {

ClockReading readSystemClock();

}  // namespace zv
