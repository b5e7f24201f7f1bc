#include "platform/terminal_colours.h"

namespace zv {

namespace {

// PC colour numbers (blue = 1, red = 4) against the terminal's (red = 1, blue = 4).
constexpr int16_t kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

int16_t ansiColour(int pc) { return static_cast<int16_t>(kAnsiColour[pc & 7] + ((pc & 8) != 0 ? 8 : 0)); }

}  // namespace

TerminalLook terminalLook(uint8_t attr, int colours) {
  const int letter = attr & 0x0F;
  const int background = (attr >> 4) & 0x0F;
  TerminalLook look;
  if (colours == 0) {
    look.reverse = background != 0;
    look.bold = (letter & 8) != 0;
  } else if (colours >= 16) {
    // A background of 8..15 is that bright colour (a PC screen without blinking shows it so):
    // the reverse of a bright letter stays as visible as the letter.
    look.fg = ansiColour(letter);
    look.bg = ansiColour(background);
  } else if ((background & 8) != 0) {
    // Eight colours: a bright background (the reverse of a bright letter) is drawn as the
    // reverse of a bold letter, so a highlight always differs from the text it reverses.
    look.fg = ansiColour(background & 7);
    look.bg = ansiColour(letter & 7);
    look.bold = true;
    look.reverse = true;
  } else {
    look.fg = ansiColour(letter & 7);
    look.bg = ansiColour(background);
    look.bold = (letter & 8) != 0;
  }
  return look;
}

int16_t markedLetter(int letter, int background) {
  constexpr int kBlack = 0, kLightGrey = 7;
  const int other = letter < 8 ? letter + 8 : letter - 8;
  if (other != background) return static_cast<int16_t>(other);
  return static_cast<int16_t>(background == kLightGrey ? kBlack : kLightGrey);
}

}  // namespace zv
