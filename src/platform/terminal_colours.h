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

// The letter colour of marked text within text of letter on background (0..7): the letter's other
// brightness (letter + 8 or letter - 8). Where that is the background itself (the letter is the
// bright form of the background), a dark letter of another colour: light grey, or black on light
// grey. Marked text so differs from the text around it and from its background on 16 colours, on 8
// (where only the bold attribute tells the two brightnesses apart) and without colours.
int16_t markedLetter(int letter, int background);

}  // namespace zv
