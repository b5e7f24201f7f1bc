#include "platform/terminal_colours.h"

#include <gtest/gtest.h>

#include "platform/console.h"

namespace zv {
namespace {

// For every choice of normal colours (any letter on a different background 0..7), the highlight
// the program draws (letter and background swapped) must be readable and differ from the normal
// text: bright letters included (8 on 0, 9 on 1, 15 on 7).
TEST(TerminalColours, AHighlightIsVisibleAndDiffersFromNormalText) {
  for (int colours : {16, 8}) {
    for (int letter = 0; letter < 16; ++letter) {
      for (int background = 0; background < 8; ++background) {
        if (letter == background) continue;
        const TerminalLook normal = terminalLook(makeAttribute(letter, background), colours);
        const TerminalLook highlight = terminalLook(makeAttribute(background, letter), colours);
        EXPECT_NE(normal, highlight) << colours << " colours, " << letter << " on " << background;
        if (colours == 16) {
          EXPECT_NE(highlight.fg, highlight.bg) << letter << " on " << background;
        }
      }
    }
  }
}

// Marked text within normal text, for every letter and background the Configuration takes:
// it differs from the text around it and, wherever colours are shown, from its own background
// (9 on 1 and 8 on 0 included, whose other brightness is the background's colour).
TEST(TerminalColours, MarkedTextDiffersFromNormalTextAndFromItsBackground) {
  for (int colours : {16, 8, 0}) {
    for (int letter = 0; letter < 16; ++letter) {
      for (int background = 0; background < 8; ++background) {
        if (letter == background) continue;
        const int marked = markedLetter(letter, background);
        ASSERT_TRUE(marked >= 0 && marked < 16) << letter << " on " << background;
        const TerminalLook normal = terminalLook(makeAttribute(letter, background), colours);
        const TerminalLook look = terminalLook(makeAttribute(marked, background), colours);
        EXPECT_NE(look, normal) << colours << " colours, " << letter << " on " << background;
        if (colours != 0) {
          EXPECT_NE(look.fg, look.bg) << colours << " colours, " << letter << " on " << background;
        }
      }
    }
  }
  // The other brightness where it shows; a dark letter of another colour where it does not.
  EXPECT_EQ(markedLetter(7, 0), 15);
  EXPECT_EQ(markedLetter(14, 1), 6);
  EXPECT_EQ(markedLetter(9, 1), 7);
  EXPECT_EQ(markedLetter(8, 0), 7);
  EXPECT_EQ(markedLetter(15, 7), 0);
}

TEST(TerminalColours, BrightBackgroundsAreBrightColoursOrReversedBoldLetters) {
  // White on light blue (PC 9 is light blue, the terminal's 12).
  EXPECT_EQ(terminalLook(makeAttribute(7, 9), 16), (TerminalLook{7, 12, false, false}));
  // Eight colours: reverse of bold blue letters on white, so the terminal's reverse keeps it bright.
  EXPECT_EQ(terminalLook(makeAttribute(7, 9), 8), (TerminalLook{4, 7, true, true}));
  // Bright letters on eight colours are bold; the mono terminal shows any background as reverse.
  EXPECT_EQ(terminalLook(makeAttribute(14, 1), 8), (TerminalLook{3, 4, true, false}));
  EXPECT_EQ(terminalLook(makeAttribute(0, 7), 0), (TerminalLook{0, 0, false, true}));
}

}  // namespace
}  // namespace zv
