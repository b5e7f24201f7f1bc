#pragma once
// Turns what ncursesw reads from the terminal into PC key codes. The terminal's escape sequences
// for the program's keys are bound (define_key) to kBoundKeyBase + scan code, so every key arrives
// the same way whatever TERM says; what is left over (Escape and alt-letters, unknown sequences,
// Backspace spellings, the terminal's own key codes) is sorted out here.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace zv {

// A key as the PC keyboard delivers it: an ordinary character code, or an extended scan code.
struct PcKey {
  bool extended = false;
  uint8_t code = 0;
  bool operator==(const PcKey&) const = default;
};

// One result of wget_wch: a character, or (isKeyCode) one of ncurses' KEY_ codes.
struct TerminalInput {
  bool isKeyCode = false;
  uint32_t value = 0;
};

inline constexpr int kBoundKeyBase = 0x7000;

struct BoundSequence {
  std::string_view bytes;
  uint8_t scanCode;
};
// Every escape sequence the program binds: the union of what tmux and xterm send.
std::span<const BoundSequence> boundSequences();

class KeyDecoder {
 public:
  // Feeds one input; appends the keys it completes.
  void feed(TerminalInput in, std::vector<PcKey>& out);
  // No more input is waiting: an Escape still pending is a lone Escape; a cut-off sequence ends.
  void idle(std::vector<PcKey>& out);

 private:
  enum class State { Ground, AfterEscape, ControlSequence, SingleShift };
  void ground(TerminalInput in, std::vector<PcKey>& out);
  State state_ = State::Ground;
};

}  // namespace zv
