/*
 * Stateless text helpers: ASCII upper-casing, number parsing, name checks and file name building.
 * Both parsers scan left to right and write their output only on success, so a refused text leaves
 * the caller's value as it was. The file name builder cuts and trims its pieces before it checks
 * them, so the check sees exactly the characters that end up in the name.
 */
#include "screen/text_tools.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace zv {

void toUpper(char* text, int n) {
  for (int i = 0; i < n; ++i)
    if (text[i] >= 'a' && text[i] <= 'z') text[i] = static_cast<char>(text[i] - 'a' + 'A');
}

std::string toUpper(std::string_view text) {
  std::string s(text);
  toUpper(s.data(), static_cast<int>(s.size()));
  return s;
}

bool parseInteger(std::string_view text, int16_t& value) {
  int sign = 1;
  size_t start = 0;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    sign = text[0] == '-' ? -1 : 1;
    start = 1;
  }
  int32_t n = 0;
  for (size_t i = start; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ' ') continue;
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
    if (n > 32767) return false;  // stopping here also keeps a long digit string from wrapping
  }
  // n is at most 32767 here, so either sign fits; -32768 has been refused in the loop.
  value = static_cast<int16_t>(sign * n);
  return true;
}

bool parseReal(std::string_view text, double& value) {
  bool negative = false;
  size_t pos = 0;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    pos = 1;
  }
  // The digits are collected and converted once, so the value is the typed number correctly
  // rounded rather than the product of several rounded steps.
  std::string digits;
  int fraction = -1;  // digits after the point; -1 while no point was seen
  bool inExponent = false;
  int exponentSign = 1;
  for (; pos < text.size(); ++pos) {
    const char c = text[pos];
    if (c == ' ') continue;
    if (c >= '0' && c <= '9') {
      digits.push_back(c);
      if (fraction >= 0) ++fraction;
    } else if (c == '.') {
      if (fraction >= 0) return false;
      fraction = 0;
    } else if (c == 'E' || c == 'D') {
      // Only capital E and D lead here; a lower-case e is refused. A sign counts only directly
      // after the letter, since the exponent loop takes nothing but digits and blanks.
      ++pos;
      if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        exponentSign = text[pos] == '-' ? -1 : 1;
        ++pos;
      }
      inExponent = true;
      break;
    } else if (c == '+' || c == '-') {
      exponentSign = c == '-' ? -1 : 1;
      ++pos;
      inExponent = true;
      break;
    } else {
      return false;
    }
  }
  int exponent = 0;
  if (inExponent) {
    for (; pos < text.size(); ++pos) {
      const char c = text[pos];
      if (c == ' ') continue;
      if (c < '0' || c > '9') return false;
      exponent = exponent * 10 + (c - '0');
      // Checked at each digit, so a long exponent is refused before the int can overflow.
      if (exponent > 307) return false;
    }
  }
  if (fraction < 0) fraction = 0;
  // When all digits are zeros the search gives npos and min makes that the whole length, so zero
  // skips the conversion whatever its exponent. Leading zeros must go because the digit count
  // below stands for the number's size.
  digits.erase(0, std::min(digits.size(), digits.find_first_not_of('0')));
  double magnitude = 0.0;
  if (!digits.empty()) {
    // For 1.5-3 the digits are 15, fraction is 1 and the signed exponent -3, which gives 15e-4.
    const std::string number = digits + "e" + std::to_string(exponentSign * exponent - fraction);
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), magnitude);
    // from_chars reports overflow and underflow with this same code; exponent plus digit count
    // tells them apart. 100E307 gives 307 + 3 = 310, so it is refused.
    if (ec == std::errc::result_out_of_range) {
      // Too small to represent is zero; too large is no number at all.
      if (exponentSign * exponent - fraction + static_cast<int>(digits.size()) > 0) return false;
      magnitude = 0.0;
    } else if (ec != std::errc() || end != number.data() + number.size()) {
      return false;
    }
  }
  if (!std::isfinite(magnitude)) return false;
  value = negative ? -magnitude : magnitude;
  return true;
}

bool isFileNameSafe(std::string_view text) {
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u > 0x7E || c == '/' || c == '\\') return false;
  }
  return true;
}

bool isNameText(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u > 0x7E || c == '/' || c == '\\' || c == '.' || c == '%') return false;
  }
  return true;
}

// The match is case-sensitive, so typed names must be upper-cased first; a text shorter than two
// characters simply does not match.
bool isScratchName(std::string_view text) { return text.substr(0, 2) == "M$"; }

std::string_view trimRight(std::string_view text) {
  const size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

std::string padTo(std::string_view text, size_t n) {
  std::string s(text.substr(0, std::min(n, text.size())));
  s.resize(n, ' ');
  return s;
}

std::optional<std::string> buildFileName(std::string_view stem, int n, std::string_view extension) {
  std::string_view base = stem.substr(0, std::min(stem.size(), static_cast<size_t>(n < 0 ? 0 : n)));
  // A stem that starts with a blank becomes empty here and is refused below.
  base = base.substr(0, std::min(base.size(), base.find(' ')));
  const std::string_view ext = trimRight(extension.substr(0, std::min<size_t>(3, extension.size())));
  if (base.empty() || !isFileNameSafe(base) || !isFileNameSafe(ext)) return std::nullopt;
  std::string name(base);
  name.push_back('.');
  name.append(ext);
  return name;
}

}  // namespace zv
