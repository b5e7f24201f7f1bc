/*
 * Decodes terminal input into PC keys with a small state machine. In Ground an input is translated
 * at once, except Escape, which is held because its meaning depends on what follows. The next feed
 * call then settles it as an alt-letter or the start of a sequence, or idle settles it when
 * nothing follows. State lasts between calls, so one decoder must see the whole input stream in
 * order, and the caller must call idle when input runs dry or a lone Escape is never delivered.
 */
#include "platform/key_decoder.h"

#include <curses.h>

#include <array>

#include "platform/cp437.h"
#include "platform/keys.h"

namespace zv {

namespace {

// The array size is spelled out, so it has to change with the entries: too small does not compile,
// too large leaves empty sequences at the end.
constexpr std::array<BoundSequence, 53> kBound = {{
    {"\x1b[A", key::Up},         {"\x1b[B", key::Down},        {"\x1b[C", key::Right},
    {"\x1b[D", key::Left},       {"\x1bOA", key::Up},          {"\x1bOB", key::Down},
    {"\x1bOC", key::Right},      {"\x1bOD", key::Left},        {"\x1b[1~", key::Home},
    {"\x1b[H", key::Home},       {"\x1bOH", key::Home},        {"\x1b[4~", key::End},
    {"\x1b[F", key::End},        {"\x1bOF", key::End},         {"\x1b[2~", key::Insert},
    {"\x1b[3~", key::Delete},    {"\x1b[5~", key::PgUp},       {"\x1b[6~", key::PgDn},
    {"\x1bOP", key::F1},         {"\x1bOQ", key::F2},          {"\x1bOR", key::F3},
    {"\x1bOS", key::F4},         {"\x1b[15~", key::F5},        {"\x1b[17~", key::F6},
    {"\x1b[18~", key::F7},       {"\x1b[19~", key::F8},        {"\x1b[20~", key::F9},
    {"\x1b[21~", key::F10},      {"\x1b[15;2~", key::ShiftF5}, {"\x1b[1;3P", key::AltF1},
    {"\x1b[1;3Q", key::AltF1 + 1}, {"\x1b[1;3R", key::AltF1 + 2}, {"\x1b[1;3S", key::AltF1 + 3},
    {"\x1b[15;3~", key::AltF1 + 4}, {"\x1b[17;3~", key::AltF1 + 5}, {"\x1b[18;3~", key::AltF1 + 6},
    {"\x1b[19;3~", key::AltF1 + 7}, {"\x1b[20;3~", key::AltF1 + 8}, {"\x1b[21;3~", key::AltF1 + 9},
    {"\x1b[1;5D", key::CtrlLeft}, {"\x1b[1;5C", key::CtrlRight}, {"\x1b[1;5F", key::CtrlEnd},
    {"\x1b[6;5~", key::CtrlPgDn}, {"\x1b[1;5H", key::CtrlHome}, {"\x1b[5;5~", key::CtrlPgUp},
    // The same keys as some terminals send them in their other cursor modes.
    {"\x1b[11~", key::F1},       {"\x1b[12~", key::F2},        {"\x1b[13~", key::F3},
    {"\x1b[14~", key::F4},       {"\x1b[7~", key::Home},       {"\x1b[8~", key::End},
    {"\x1b[25~", key::ShiftF5},  {"\x1b[28~", key::ShiftF5},
}};

// ncurses' own key codes, for sequences it recognised from terminfo before our bindings.
int scanCodeOfCursesKey(uint32_t k) {
  switch (k) {
    case KEY_UP: return key::Up;
    case KEY_DOWN: return key::Down;
    case KEY_LEFT: return key::Left;
    case KEY_RIGHT: return key::Right;
    case KEY_HOME: return key::Home;
    case KEY_END: return key::End;
    case KEY_PPAGE: return key::PgUp;
    case KEY_NPAGE: return key::PgDn;
    case KEY_IC: return key::Insert;
    case KEY_DC: return key::Delete;
    default: break;
  }
  // KEY_F codes are consecutive, so the offset carries over: KEY_F(3) gives 59 + 2 = 61, which is
  // F3.
  if (k >= static_cast<uint32_t>(KEY_F(1)) && k <= static_cast<uint32_t>(KEY_F(10)))
    return key::F1 + static_cast<int>(k - KEY_F(1));
  // Terminfo entries in the xterm style number shifted function keys from 13 and alt ones from 49,
  // so shift-F5 arrives as 17 and alt-F1 as 49.
  if (k == static_cast<uint32_t>(KEY_F(17))) return key::ShiftF5;
  if (k >= static_cast<uint32_t>(KEY_F(49)) && k <= static_cast<uint32_t>(KEY_F(58)))
    return key::AltF1 + static_cast<int>(k - KEY_F(49));
  return 0;
}

PcKey extendedKey(int scan) { return PcKey{true, static_cast<uint8_t>(scan)}; }
PcKey ordinaryKey(int code) { return PcKey{false, static_cast<uint8_t>(code)}; }

}  // namespace

// The span points at a constant table with static lifetime, so callers may keep it.
std::span<const BoundSequence> boundSequences() { return kBound; }

void KeyDecoder::feed(TerminalInput in, std::vector<PcKey>& out) {
  switch (state_) {
    case State::Ground:
      ground(in, out);
      return;
    case State::AfterEscape:
      // Back to Ground first; only '[' and 'O' below move on to another state.
      state_ = State::Ground;
      if (in.isKeyCode) return;  // alt + a key that has no alt code: dropped
      if (in.value == '[') {
        state_ = State::ControlSequence;
      } else if (in.value == 'O') {
        state_ = State::SingleShift;
      } else if (in.value < 128) {
        // A non-letter gives 0, and then neither the Escape nor the character produces a key.
        const int alt = key::altLetter(static_cast<char>(in.value));
        if (alt != 0) out.push_back(extendedKey(alt));
      }
      return;
    // For an unbound ESC [ 9 ; 9 u, the digits and the semicolon keep this state and the u ends
    // it. A key code or a control character also ends it, and is swallowed too.
    case State::ControlSequence:
      // Parameters and intermediates run until a final byte 0x40..0x7E; the whole unknown
      // sequence is swallowed so none of it shows up as typed text.
      if (in.isKeyCode || (in.value >= 0x40 && in.value <= 0x7E) || in.value < 0x20 || in.value > 0x7E)
        state_ = State::Ground;
      return;
    // Exactly one input after ESC O is swallowed, whatever it is.
    case State::SingleShift:
      state_ = State::Ground;
      return;
  }
}

void KeyDecoder::idle(std::vector<PcKey>& out) {
  if (state_ == State::AfterEscape) out.push_back(ordinaryKey(key::Escape));
  // ESC O with nothing after it is what alt-shift-o sends.
  if (state_ == State::SingleShift) out.push_back(extendedKey(key::altLetter('o')));
  // A control sequence cut short yields no key, but the state must still be reset or the next
  // typed character would be taken as part of it.
  state_ = State::Ground;
}

void KeyDecoder::ground(TerminalInput in, std::vector<PcKey>& out) {
  if (in.isKeyCode) {
    const uint32_t k = in.value;
    // The window is 256 wide because a scan code fits one byte: 0x7048 is 0x7000 + 72, the Up key.
    if (k >= kBoundKeyBase && k < kBoundKeyBase + 256) {
      out.push_back(extendedKey(static_cast<int>(k - kBoundKeyBase)));
    } else if (k == KEY_BACKSPACE) {
      out.push_back(ordinaryKey(key::Backspace));
    } else if (k == KEY_ENTER) {
      out.push_back(ordinaryKey(key::Enter));
    } else if (const int scan = scanCodeOfCursesKey(k); scan != 0) {
      out.push_back(extendedKey(scan));
    }
    return;  // anything else (mouse, unknown function keys) has no PC code
  }
  const uint32_t c = in.value;
  // Nothing is appended yet; feed or idle decides what this Escape was.
  if (c == 27) {
    state_ = State::AfterEscape;
  } else if (c == 127 || c == 8) {
    out.push_back(ordinaryKey(key::Backspace));
  } else if (c == 10 || c == 13) {
    out.push_back(ordinaryKey(key::Enter));
  } else if (c < 128) {
    // Remaining control characters, such as Tab, pass through with their own codes.
    out.push_back(ordinaryKey(static_cast<int>(c)));
  } else if ((c >= 0xE1 && c <= 0xFA) || (c >= 0xC1 && c <= 0xDA)) {
    // A terminal that sends alt-letter by setting the eighth bit.
    out.push_back(extendedKey(key::altLetter(static_cast<char>(c - 0x80))));
  } else if (const auto b = unicodeToCp437(c)) {
    // Only characters outside the alt-letter ranges get here: 0xE9 has already become alt-i, scan
    // code 23. One with no CP437 byte adds no key.
    out.push_back(ordinaryKey(*b));
  }
}

}  // namespace zv
