#pragma once
// A column of choices with one highlighted, chosen by arrows or by the first letter: the main
// menu, the Display module's items, the Edit module's options.

#include <cstdint>
#include <span>
#include <string_view>

#include "screen/screen.h"

namespace zv {

struct ChoiceEntry {
  std::string_view text;  // ends at "%"; its first letter is its hot key
  int row;
};

class ChoiceList {
 public:
  ChoiceList(std::span<const ChoiceEntry> entries, int column, int16_t current = 1)
      : entries_(entries), column_(column), current_(current) {}

  int16_t current() const { return current_; }
  // The entry whose hot key is ch (already upper-cased), or 0.
  int16_t hotKey(char ch) const;

  // Every entry in normal colours, then the current one highlighted.
  void draw(Screen& s) const;
  void showCurrent(Screen& s, bool highlighted) const;
  // Makes n the current entry, moving the highlight.
  void select(Screen& s, int16_t n);
  // Down (or Enter) and Up, wrapping around the ends.
  void next(Screen& s) { select(s, static_cast<int16_t>(current_ % count() + 1)); }
  void previous(Screen& s) { select(s, current_ == 1 ? count() : static_cast<int16_t>(current_ - 1)); }
  // The hardware cursor on the current entry, `offset` columns into it.
  void placeCursor(Screen& s, int offset) const;

 private:
  int16_t count() const { return static_cast<int16_t>(entries_.size()); }
  const ChoiceEntry& entry() const { return entries_[static_cast<size_t>(current_ - 1)]; }

  std::span<const ChoiceEntry> entries_;
  int column_;
  int16_t current_;
};

}  // namespace zv
