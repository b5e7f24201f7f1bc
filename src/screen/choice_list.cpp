/*
 * Draws a column of entries and marks the current one by swapping letter and background colours.
 * Entries are numbered from 1, which leaves 0 free for "no such hot key".
 */
#include "screen/choice_list.h"

namespace zv {

// When entries share a first letter, the earliest wins.
int16_t ChoiceList::hotKey(char ch) const {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].text.front() == ch) return static_cast<int16_t>(i + 1);
  return 0;
}

void ChoiceList::draw(Screen& s) const {
  for (const ChoiceEntry& e : entries_) s.showText(0, e.row, column_, s.letter(), s.background(), e.text);
  showCurrent(s, true);
}

void ChoiceList::showCurrent(Screen& s, bool highlighted) const {
  if (highlighted) {
    s.showText(0, entry().row, column_, s.background(), s.letter(), entry().text);
  } else {
    s.showText(0, entry().row, column_, s.letter(), s.background(), entry().text);
  }
}

void ChoiceList::select(Screen& s, int16_t n) {
  // Must come before current_ changes, since showCurrent draws whichever entry is current.
  showCurrent(s, false);
  current_ = n;
  showCurrent(s, true);
}

void ChoiceList::placeCursor(Screen& s, int offset) const { s.setCursor(entry().row, column_ + offset); }

}  // namespace zv
