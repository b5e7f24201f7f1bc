#pragma once
// The editor's text store: 735 line slots, each a line of up to 80 characters linked to the
// lines before and after it. A text is a chain of slots; slots come from the line allocator,
// which reuses the most recently deleted line before a never-used slot. No screen here.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zv {

inline constexpr int16_t kBufferLines = 735;
inline constexpr int kLineChars = 80;

struct LineSlot {
  int16_t previous = 0;  // slot of the line before, 0 = first line
  int16_t next = 0;      // slot of the line after, 0 = last line; chains the deleted-line stack too
  int16_t length = 0;    // characters in use, 0..80
  bool marked = false;   // part of the marked block: drawn in the highlight colour
  std::array<char, kLineChars> text{};

  std::string_view content() const { return std::string_view(text.data(), static_cast<size_t>(length)); }
  void clear() {
    text.fill(' ');
    length = 0;
  }
  // Replaces the line by the first 80 characters of s; the length is as given (cut to 80).
  void assign(std::string_view s, int16_t newLength);
};

// One text: the ends of its chain and the number of its lines. head 0 = the text does not exist.
struct TextChain {
  int16_t head = 0;
  int16_t tail = 0;
  int16_t count = 0;
};

class TextBuffer {
 public:
  LineSlot& line(int16_t slot) { return slots_.at(static_cast<size_t>(slot)); }
  const LineSlot& line(int16_t slot) const { return slots_.at(static_cast<size_t>(slot)); }

  // A blank, unlinked line: the top of the deleted-line stack, else the next never-used slot;
  // 0 when all 735 slots are in use.
  int16_t allocate();
  // How many lines allocate() can still hand out.
  int freeLines() const;

  // Links an unlinked slot into the text after `after` (0: at the head).
  void linkAfter(TextChain& text, int16_t after, int16_t slot);
  // Links an unlinked slot into the text before `before` (0: at the tail).
  void linkBefore(TextChain& text, int16_t before, int16_t slot);
  // Takes a line out of its text; its own links are cleared.
  void unlink(TextChain& text, int16_t slot);

  // The deleted-line stack: most recent on top.
  void pushDeleted(int16_t slot);
  int16_t popDeleted();  // 0 when empty
  bool stackEmpty() const { return stackTop_ == 0; }

  // Walks: the slots of a text in order; the index of a slot in its text (0-based) or -1.
  std::vector<int16_t> slotsOf(const TextChain& text) const;
  int indexOf(const TextChain& text, int16_t slot) const;
  // The line n lines after (n > 0) or before (n < 0) the slot, as far as the text goes.
  int16_t step(int16_t slot, int n) const;

  int16_t highest() const { return highest_; }

 private:
  std::array<LineSlot, static_cast<size_t>(kBufferLines) + 1> slots_{};  // slot 0 unused
  int16_t highest_ = 0;   // highest slot ever handed out
  int16_t stackTop_ = 0;  // most recently deleted line
  int16_t stackSize_ = 0;
};

// The length a loaded line gets: the position of its last non-blank character, at least 1 (a
// blank line keeps one blank).
int16_t loadedLength(std::string_view firstChars);

// Appends lines to the end of a text as loading does (80 characters, loadedLength). Returns the
// number of lines stored; fewer than given when the buffer ran out. cut is set when a line was
// longer than 80 characters.
size_t appendLoadedLines(TextBuffer& buffer, TextChain& text, const std::vector<std::string>& lines, bool& cut);

// The texts of a chain's lines, each its first `length` characters.
std::vector<std::string> linesOf(const TextBuffer& buffer, const TextChain& text);

}  // namespace zv
