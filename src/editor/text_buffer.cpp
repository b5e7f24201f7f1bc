/*
 * Keeps lines in a fixed array of slots and joins them by slot number, with 0 meaning no line. A
 * slot is allocated, linked into one text, later unlinked and then pushed on the deleted-line
 * stack, from where allocation takes it again. Unlinking and pushing are separate steps, and the
 * caller does both. The text chains and the stack share the `next` field, so a slot can be in only
 * one of them at a time.
 */
#include "editor/text_buffer.h"

#include <algorithm>

namespace zv {

// `s` must not view this line's own text, because that is blanked before the copy. A length beyond
// `s` takes in trailing blanks.
void LineSlot::assign(std::string_view s, int16_t newLength) {
  text.fill(' ');
  const size_t n = std::min(s.size(), static_cast<size_t>(kLineChars));
  std::copy_n(s.begin(), n, text.begin());
  length = std::clamp<int16_t>(newLength, 0, kLineChars);
}

// Reusing a deleted slot wipes its text, so that line can no longer be restored.
int16_t TextBuffer::allocate() {
  int16_t slot = popDeleted();
  if (slot == 0) {
    if (highest_ >= kBufferLines) return 0;
    slot = ++highest_;
  }
  LineSlot& l = line(slot);
  l.clear();
  l.marked = false;
  l.previous = 0;
  l.next = 0;
  return slot;
}

// With 700 slots handed out and 3 on the stack, 3 + 35 = 38 are left.
int TextBuffer::freeLines() const { return stackSize_ + (kBufferLines - highest_); }

void TextBuffer::linkAfter(TextChain& text, int16_t after, int16_t slot) {
  LineSlot& l = line(slot);
  if (after == 0) {
    l.previous = 0;
    l.next = text.head;
    if (text.head != 0) line(text.head).previous = slot;
    text.head = slot;
    if (text.tail == 0) text.tail = slot;
  } else {
    LineSlot& a = line(after);
    l.previous = after;
    // The old successor is read and pointed back at the slot before `a.next` is overwritten.
    l.next = a.next;
    if (a.next != 0) line(a.next).previous = slot;
    a.next = slot;
    if (text.tail == after) text.tail = slot;
  }
  ++text.count;
}

void TextBuffer::linkBefore(TextChain& text, int16_t before, int16_t slot) {
  if (before == 0) {
    linkAfter(text, text.tail, slot);
  } else {
    // Before the head, `previous` is 0, which linkAfter takes as a new head.
    linkAfter(text, line(before).previous, slot);
  }
}

void TextBuffer::unlink(TextChain& text, int16_t slot) {
  LineSlot& l = line(slot);
  if (l.previous != 0) {
    line(l.previous).next = l.next;
  } else {
    text.head = l.next;
  }
  if (l.next != 0) {
    line(l.next).previous = l.previous;
  } else {
    text.tail = l.previous;
  }
  l.previous = 0;
  l.next = 0;
  --text.count;
}

// The text and length are kept so that a restore can bring them back. The slot must be unlinked
// first, as its links are overwritten here.
void TextBuffer::pushDeleted(int16_t slot) {
  LineSlot& l = line(slot);
  l.previous = 0;
  l.next = stackTop_;
  l.marked = false;
  stackTop_ = slot;
  ++stackSize_;
}

int16_t TextBuffer::popDeleted() {
  const int16_t slot = stackTop_;
  if (slot == 0) return 0;
  stackTop_ = line(slot).next;
  line(slot).next = 0;
  --stackSize_;
  return slot;
}

std::vector<int16_t> TextBuffer::slotsOf(const TextChain& text) const {
  std::vector<int16_t> out;
  // The size bound ends the walk even if the links form a loop.
  for (int s = text.head; s != 0 && out.size() <= static_cast<size_t>(kBufferLines); s = line(s).next)
    out.push_back(s);
  return out;
}

int TextBuffer::indexOf(const TextChain& text, int16_t slot) const {
  int i = 0;
  for (int s = text.head; s != 0 && i <= kBufferLines; s = line(s).next, ++i)
    if (s == slot) return i;
  return -1;
}

int16_t TextBuffer::step(int16_t slot, int n) const {
  for (; n > 0 && slot != 0 && line(slot).next != 0; --n) slot = line(slot).next;
  for (; n < 0 && slot != 0 && line(slot).previous != 0; ++n) slot = line(slot).previous;
  return slot;
}

int16_t loadedLength(std::string_view firstChars) {
  const size_t last = firstChars.find_last_not_of(' ');
  if (last == std::string_view::npos) return 1;
  return static_cast<int16_t>(last + 1);
}

// `cut` is only ever set, never reset, so the caller gives it its first value. Lines stored before
// the buffer ran out stay in the text.
size_t appendLoadedLines(TextBuffer& buffer, TextChain& text, const std::vector<std::string>& lines, bool& cut) {
  size_t stored = 0;
  for (const std::string& s : lines) {
    const int16_t slot = buffer.allocate();
    if (slot == 0) break;
    if (s.size() > static_cast<size_t>(kLineChars)) cut = true;
    const std::string_view first = std::string_view(s).substr(0, kLineChars);
    buffer.line(slot).assign(first, loadedLength(first));
    buffer.linkAfter(text, text.tail, slot);
    ++stored;
  }
  return stored;
}

std::vector<std::string> linesOf(const TextBuffer& buffer, const TextChain& text) {
  std::vector<std::string> out;
  for (const int16_t s : buffer.slotsOf(text)) out.emplace_back(buffer.line(s).content());
  return out;
}

}  // namespace zv
