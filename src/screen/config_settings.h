#pragma once
// The user's settings, changed on the Configuration screen and kept in the restart file.

#include <cstdint>

namespace zv {

struct ConfigSettings {
  int16_t spare1 = 0;
  int16_t spare2 = 0;
  int16_t letterColour = 7;      // letter colour of every text
  int16_t backgroundColour = 0;  // background colour of every text
  int16_t linesPerPage = 60;     // printed lines per page
  int16_t columnsPerPage = 132;  // printed columns per page
};

}  // namespace zv
