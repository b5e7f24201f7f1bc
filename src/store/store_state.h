#pragma once
// The store's counters and the layout of the value pool, fixed at start-up.

#include <cstdint>

namespace zv {

struct StoreState {
  int32_t dateStamp = 0;     // current date MMDDYY, refreshed by stampNow
  int32_t timeStamp = 0;     // current time HHMMSS
  int32_t capacity = 4825;   // size of the general area of the pool
  int32_t highWater = 0;     // last position handed out by the bump allocation
  int32_t captureBufferPosition = 0;  // 0: capture off; else in 16-bit words from the pool start
  int32_t baseB = 4875;      // area B (scalar variables) is baseB+1 .. baseB+100
  int32_t baseC = 4825;      // area C (constants) is baseC+1 .. baseC+50
  int32_t baseA = 4975;      // area A is baseA+1 .. baseA+25
  int16_t printFileStarted = 0;  // the print file was written in this run
  int16_t startupVideoMode = 3;
  int16_t stepFlag = 0;
  int16_t clockMonth = 0, clockDay = 0, clockYear = 0;  // of the last stampNow
  int16_t clockHour = 0, clockMinute = 0, clockSecond = 0;
  int16_t matrixCount = 0;      // user matrices, slots 1..matrixCount
  int16_t userMatrixLimit = 100;
  int16_t scalarCount = 0;
  int16_t scalarLimit = 100;
  int16_t constantCount = 0;
  int16_t constantLimit = 50;
  int16_t stackDepth = 0;       // scratch slots 101.. holding a live matrix of the operand stack
  int16_t scratchSlotCount = 25;
};

}  // namespace zv
