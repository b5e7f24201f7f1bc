/*
 * Checks the translation of terminal input into PC key codes and the mapping between code page 437
 * and Unicode. Inputs are fed one at a time to a decoder that may hold back an escape until it
 * knows what follows; reporting the line idle then settles what is still pending. Keys come out in
 * order in a vector, as a plain character or an extended scan code.
 */
#include "platform/key_decoder.h"

#include <curses.h>
#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "platform/keys.h"

namespace zv {
namespace {

// Feeds a run of inputs as one read and then reports the line idle.
std::vector<PcKey> decode(std::initializer_list<TerminalInput> inputs) {
  KeyDecoder d;
  std::vector<PcKey> out;
  for (const TerminalInput& in : inputs) d.feed(in, out);
  // Without this call a trailing ESC could stay undecided, since it may also begin a sequence or
  // an alt combination.
  d.idle(out);
  return out;
}

// The flag tells a curses key code (true) from a character (false); the two number ranges overlap,
// so the value alone is not enough.
TerminalInput ch(uint32_t c) { return {false, c}; }
TerminalInput code(uint32_t c) { return {true, c}; }
// Here the flag marks an extended key, whose code is a scan code and not a character.
PcKey plain(int c) { return {false, static_cast<uint8_t>(c)}; }
PcKey ext(int c) { return {true, static_cast<uint8_t>(c)}; }

TEST(KeyDecoder, MapsTerminalInputToPcCodes) {
  // 0xE1 is 'a' (0x61) with the top bit set, the eight-bit form of alt-a. ESC O is the start of
  // some key sequences, so it becomes alt-shift-o only once the line is idle.
  struct Case {
    const char* what;
    std::vector<TerminalInput> in;
    std::vector<PcKey> out;
  } cases[] = {
      {"letter", {ch('a')}, {plain('a')}},
      {"enter as CR or LF", {ch(13), ch(10)}, {plain(13), plain(13)}},
      {"backspace spellings", {ch(127), ch(8), code(KEY_BACKSPACE)}, {plain(8), plain(8), plain(8)}},
      {"bound sequence", {code(kBoundKeyBase + key::CtrlPgUp)}, {ext(key::CtrlPgUp)}},
      {"terminfo arrow", {code(KEY_UP)}, {ext(key::Up)}},
      {"terminfo F10 and alt-F3", {code(KEY_F(10)), code(KEY_F(51))}, {ext(key::F10), ext(key::AltF1 + 2)}},
      {"lone escape", {ch(27)}, {plain(27)}},
      {"alt-x and alt-shift-x", {ch(27), ch('x'), ch(27), ch('X')}, {ext(key::AltX), ext(key::AltX)}},
      {"alt with a non-letter is dropped", {ch(27), ch('1'), ch('b')}, {plain('b')}},
      {"unknown CSI sequence swallowed", {ch(27), ch('['), ch('1'), ch(';'), ch('2'), ch('A'), ch('z')}, {plain('z')}},
      {"ESC O alone is alt-shift-o", {ch(27), ch('O')}, {ext(24)}},
      {"eight-bit alt letter", {ch(0xE1)}, {ext(key::altLetter('a'))}},
      {"code page 437 character", {ch(0x00B0)}, {plain(0xF8)}},
      {"unmapped character ignored", {ch(0x4E2D), ch('q')}, {plain('q')}},
      {"unknown key code ignored", {code(KEY_MOUSE)}, {}},
  };
  for (const Case& c : cases) {
    // A new decoder for each case keeps a pending escape from reaching the next one.
    KeyDecoder d;
    std::vector<PcKey> out;
    for (const TerminalInput& in : c.in) d.feed(in, out);
    d.idle(out);
    EXPECT_EQ(out, c.out) << c.what;
  }
}

TEST(KeyDecoder, EveryBoundSequenceIsAnEscapeSequenceWithAProgramKey) {
  for (const BoundSequence& b : boundSequences()) {
    EXPECT_EQ(b.bytes.front(), '\x1b');
    EXPECT_GT(b.scanCode, 0);
  }
  EXPECT_EQ(decode({ch(27)}).size(), 1u);
}

TEST(CodePage437, GlyphsRoundTrip) {
  EXPECT_EQ(cp437ToUnicode('A'), U'A');
  EXPECT_EQ(cp437ToUnicode(0xDB), U'\u2588');
  EXPECT_EQ(cp437ToUnicode(0xC4), U'\u2500');
  EXPECT_EQ(cp437ToUnicode(0x01), U'\u263A');
  // The codes below 0x20 and 0xFF are outside the round trip.
  for (int b = 0x20; b < 0xFF; ++b) {
    const auto back = unicodeToCp437(cp437ToUnicode(static_cast<uint8_t>(b)));
    if (b == 0x7F) continue;  // the house glyph is not typed
    ASSERT_TRUE(back.has_value()) << b;
    EXPECT_EQ(*back, b);
  }
  EXPECT_EQ(cp437ToAscii(0xDB), '#');
  EXPECT_EQ(cp437ToAscii(0xDA), '+');
}

}  // namespace
}  // namespace zv
