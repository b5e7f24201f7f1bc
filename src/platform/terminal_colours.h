#pragma once
// How a PC text attribute is shown on a terminal of 16 colours, of 8, or of none: the terminal's
// colour numbers (ANSI order: red 1, blue 4; 8..15 the bright ones) and the video attributes.

#include <cstdint>

namespace zv {

struct TerminalLook {
  int16_t fg = 0;
  int16_t bg = 0;
  bool bold = false;
  bool reverse = false;
  bool operator==(const TerminalLook&) const = default;
};

// colours: 16, 8, or 0 for a terminal without colours (fg and bg are then 0).
TerminalLook terminalLook(uint8_t attr, int colours);

}  // namespace zv
