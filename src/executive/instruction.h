#pragma once
// One translated statement: a header of three words and up to 100 instruction words in postfix
// order, which the executor runs on its operand stack.

#include <array>
#include <cstdint>

namespace zv {

inline constexpr int16_t kMaxInstructionWords = 100;
inline constexpr int16_t kInstructionHeaderWords = 3;

struct Instruction {
  int16_t wordCount = 0;  // words after the header
  int16_t firstLine = 0;  // source line of the statement's first line
  int16_t lastLine = 0;   // source line of its last line (differs after "&" continuations)
  std::array<int16_t, kMaxInstructionWords> words{};

  // Word i of the instruction proper, from 1 (the executor's wordPointer).
  int16_t& word(int i) { return words.at(static_cast<size_t>(i - 1)); }
  int16_t word(int i) const { return words.at(static_cast<size_t>(i - 1)); }
  // False when the instruction is full (a 101st word).
  bool append(int16_t w) {
    if (wordCount >= kMaxInstructionWords) return false;
    words[static_cast<size_t>(wordCount++)] = w;
    return true;
  }
  void clear() { *this = Instruction{}; }
};

}  // namespace zv
