#pragma once
// The shared 80-character text buffer: typed fields are echoed into it and handed back in it, and
// modules use it as a scratch line for file names and formatted messages.

#include <array>
#include <string>
#include <string_view>

namespace zv {

struct InputLine {
  static constexpr int kLength = 80;
  std::array<char, kLength> text{};

  InputLine() { clear(); }
  void clear() { text.fill(' '); }
  // Position 1 is the first character.
  char& at(int position) { return text.at(static_cast<size_t>(position - 1)); }
  char at(int position) const { return text.at(static_cast<size_t>(position - 1)); }
  // The first n characters.
  std::string_view first(int n) const {
    return std::string_view(text.data(), static_cast<size_t>(n < 0 ? 0 : (n > kLength ? kLength : n)));
  }
  // Replaces the whole line by the text, blank filled or cut to 80 characters.
  void assign(std::string_view s) {
    clear();
    for (size_t i = 0; i < s.size() && i < text.size(); ++i) text[i] = s[i];
  }
  std::string_view view() const { return std::string_view(text.data(), text.size()); }
};

}  // namespace zv
