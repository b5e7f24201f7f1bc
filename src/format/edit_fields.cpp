#include "format/edit_fields.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

namespace zv {

namespace {

// Room for the longest conversion a format can ask for: 309 integer digits of the largest double
// and up to 1000 decimals (the notation's limit), with point, sign and exponent.
constexpr size_t kConversionRoom = 1400;
constexpr int32_t kMaxDecimals = 1000;

// Blanks on the left, `text` on the right; asterisks when it does not fit.
void placeRight(std::span<char> field, std::string_view text) {
  if (text.size() > field.size()) {
    fillAsterisks(field);
    return;
  }
  size_t blanks = field.size() - text.size();
  std::fill_n(field.data(), blanks, ' ');
  std::memcpy(field.data() + blanks, text.data(), text.size());
}

// Infinities and NaN in a numeric field, in the longest spelling that fits.
void writeNonFinite(std::span<char> field, double value) {
  size_t w = field.size();
  if (std::isnan(value)) {
    placeRight(field, "NaN");
  } else if (std::signbit(value)) {
    placeRight(field, w >= 9 ? "-Infinity" : "-Inf");
  } else {
    placeRight(field, w >= 8 ? "Infinity" : "Inf");
  }
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Steps over the non-blank characters of a numeric field.
class FieldScanner {
 public:
  explicit FieldScanner(std::string_view field) : field_(field) {}
  char peek() {
    while (at_ < field_.size() && field_[at_] == ' ') ++at_;
    return at_ < field_.size() ? field_[at_] : '\0';
  }
  void skip() { ++at_; }
  // The rest of the field, blanks removed and upper-cased, compared with `word`.
  bool restIs(std::string_view word) {
    size_t matched = 0;
    for (char c = peek(); c != '\0'; skip(), c = peek()) {
      if (matched >= word.size() || upper(c) != word[matched]) return false;
      ++matched;
    }
    return matched == word.size();
  }

 private:
  std::string_view field_;
  size_t at_ = 0;
};

}  // namespace

void fillAsterisks(std::span<char> field) { std::fill(field.begin(), field.end(), '*'); }

void writeIntegerField(std::span<char> field, int32_t minDigits, int64_t value) {
  bool negative = value < 0;
  uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  std::array<char, 24> digits{};
  size_t count = 0;
  if (magnitude != 0 || minDigits != 0) {
    count = static_cast<size_t>(
        std::to_chars(digits.data(), digits.data() + digits.size(), magnitude).ptr - digits.data());
  }
  size_t zeros = minDigits > 0 && static_cast<size_t>(minDigits) > count
                     ? static_cast<size_t>(minDigits) - count
                     : 0;
  size_t length = (negative ? 1 : 0) + zeros + count;
  if (length > field.size()) {
    fillAsterisks(field);
    return;
  }
  char* out = field.data();
  std::fill_n(out, field.size() - length, ' ');
  out += field.size() - length;
  if (negative) *out++ = '-';
  out = std::fill_n(out, zeros, '0');
  std::memcpy(out, digits.data(), count);
}

void writeFixedField(std::span<char> field, int32_t decimals, double value) {
  if (!std::isfinite(value)) {
    writeNonFinite(field, value);
    return;
  }
  // One byte in front for the sign, one behind for the point of a field without decimals.
  std::array<char, kConversionRoom> buffer;
  char* first = buffer.data() + 1;
  if (decimals < 0 || decimals > kMaxDecimals) {
    fillAsterisks(field);
    return;
  }
  auto converted = std::to_chars(first, buffer.data() + buffer.size() - 1, std::fabs(value),
                                 std::chars_format::fixed, decimals);
  if (converted.ec != std::errc()) {
    fillAsterisks(field);
    return;
  }
  char* last = converted.ptr;
  if (decimals == 0) *last++ = '.';
  // The 0 before the point goes only when the field is too narrow and a decimal digit remains.
  size_t length = static_cast<size_t>(last - first) + (std::signbit(value) ? 1 : 0);
  if (length > field.size() && decimals > 0 && first[0] == '0') {
    ++first;
    --length;
  }
  if (std::signbit(value)) *--first = '-';
  placeRight(field, std::string_view(first, static_cast<size_t>(last - first)));
}

void writeExponentField(std::span<char> field, int32_t decimals, int32_t scale, char letter,
                        double value) {
  if (!std::isfinite(value)) {
    writeNonFinite(field, value);
    return;
  }
  // The scale factor moves digits before the point (scale > 0) or zeros after it (scale <= 0);
  // outside these bounds the item cannot show the value at all.
  if (decimals < 0 || decimals > kMaxDecimals || scale <= -decimals || scale >= decimals + 2) {
    fillAsterisks(field);
    return;
  }
  int32_t significant = scale > 0 ? decimals + 1 : decimals + scale;

  std::array<char, kConversionRoom> converted;
  auto result = std::to_chars(converted.data(), converted.data() + converted.size(),
                              std::fabs(value), std::chars_format::scientific, significant - 1);
  if (result.ec != std::errc()) {
    fillAsterisks(field);
    return;
  }
  // converted: d[.ddd]e±xx; collect the significant digits and the exponent of the first one.
  std::string_view text(converted.data(), static_cast<size_t>(result.ptr - converted.data()));
  size_t e = text.find('e');
  int32_t exponent10 = 0;
  std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(),
                  exponent10);
  int32_t shown = value == 0.0 ? 0 : exponent10 + 1 - scale;

  std::array<char, kConversionRoom + 16> out;
  size_t n = 0;
  if (std::signbit(value)) out[n++] = '-';
  size_t mantissaStart = n;
  auto digit = [&](int32_t i) { return i == 0 ? text[0] : text[static_cast<size_t>(i) + 1]; };
  if (scale > 0) {
    for (int32_t i = 0; i < scale; ++i) out[n++] = digit(i);
    out[n++] = '.';
    for (int32_t i = scale; i < significant; ++i) out[n++] = digit(i);
  } else {
    out[n++] = '0';
    out[n++] = '.';
    for (int32_t i = 0; i < -scale; ++i) out[n++] = '0';
    for (int32_t i = 0; i < significant; ++i) out[n++] = digit(i);
  }
  int32_t magnitude = shown < 0 ? -shown : shown;
  if (magnitude <= 99) out[n++] = letter;
  out[n++] = shown < 0 ? '-' : '+';
  if (magnitude > 99) out[n++] = static_cast<char>('0' + magnitude / 100);
  out[n++] = static_cast<char>('0' + magnitude / 10 % 10);
  out[n++] = static_cast<char>('0' + magnitude % 10);

  std::string_view shownText(out.data(), n);
  if (n > field.size() && scale <= 0) {
    // Leave out the 0 before the point: shift the sign over it.
    if (mantissaStart == 1) out[1] = '-';
    shownText = std::string_view(out.data() + 1, n - 1);
  }
  placeRight(field, shownText);
}

void writeTextField(std::span<char> field, std::string_view value) {
  placeRight(field, value.substr(0, std::min(value.size(), field.size())));
}

std::optional<int64_t> readIntegerField(std::string_view field, int64_t minimum, int64_t maximum) {
  FieldScanner scan(field);
  bool negative = false;
  char c = scan.peek();
  if (c == '\0') return minimum <= 0 && 0 <= maximum ? std::optional<int64_t>(0) : std::nullopt;
  if (c == '+' || c == '-') {
    negative = c == '-';
    scan.skip();
  }
  // Anything beyond 2^40 is out of every range a caller can ask for; stop growing there.
  constexpr uint64_t kBeyondAnyRange = uint64_t{1} << 40;
  uint64_t magnitude = 0;
  bool anyDigit = false;
  for (c = scan.peek(); c != '\0'; scan.skip(), c = scan.peek()) {
    if (!isDigit(c)) return std::nullopt;
    anyDigit = true;
    if (magnitude < kBeyondAnyRange) magnitude = magnitude * 10 + static_cast<uint64_t>(c - '0');
  }
  if (!anyDigit || magnitude >= kBeyondAnyRange) return std::nullopt;
  int64_t value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
  if (value < minimum || value > maximum) return std::nullopt;
  return value;
}

std::optional<double> readRealField(std::string_view field, int32_t decimals, int32_t scale) {
  FieldScanner scan(field);
  char c = scan.peek();
  if (c == '\0') return 0.0;
  bool negative = false;
  if (c == '+' || c == '-') {
    negative = c == '-';
    scan.skip();
    c = scan.peek();
  }
  if (upper(c) == 'I' || upper(c) == 'N') {
    if (upper(c) == 'N') {
      if (!scan.restIs("NAN")) return std::nullopt;
      return std::numeric_limits<double>::quiet_NaN();
    }
    FieldScanner again = scan;
    if (!scan.restIs("INF") && !again.restIs("INFINITY")) return std::nullopt;
    return negative ? -std::numeric_limits<double>::infinity()
                    : std::numeric_limits<double>::infinity();
  }

  // The digits go to `text` without leading zeros, so that value = digits x 10^exponent.
  std::array<char, 1100> small;
  std::string large;
  char* text = small.data();
  constexpr size_t kExponentRoom = 24;
  if (field.size() + kExponentRoom > small.size()) {
    large.resize(field.size() + kExponentRoom);
    text = large.data();
  }
  size_t count = 0;
  int64_t exponent = 0;
  bool anyDigit = false;
  bool point = false;
  int64_t afterPoint = 0;
  for (; c != '\0'; scan.skip(), c = scan.peek()) {
    if (c == '.') {
      if (point) return std::nullopt;
      point = true;
    } else if (isDigit(c)) {
      anyDigit = true;
      if (point) ++afterPoint;
      if (count > 0 || c != '0') text[count++] = c;
    } else {
      break;
    }
  }
  if (!anyDigit) return std::nullopt;
  exponent -= point ? afterPoint : decimals;

  if (c != '\0') {
    if (upper(c) == 'E' || upper(c) == 'D') {
      scan.skip();
      c = scan.peek();
    } else if (c != '+' && c != '-') {
      return std::nullopt;
    }
    bool exponentNegative = false;
    if (c == '+' || c == '-') {
      exponentNegative = c == '-';
      scan.skip();
    }
    // Far beyond the range of a double; growing further would change nothing.
    constexpr int64_t kExponentCap = 100000;
    int64_t written = 0;
    bool exponentDigit = false;
    for (c = scan.peek(); c != '\0'; scan.skip(), c = scan.peek()) {
      if (!isDigit(c)) return std::nullopt;
      exponentDigit = true;
      if (written < kExponentCap) written = written * 10 + (c - '0');
    }
    if (!exponentDigit) return std::nullopt;
    exponent += exponentNegative ? -written : written;
  } else {
    exponent -= scale;
  }

  double value = 0.0;
  if (count > 0) {
    char* end = text + count;
    *end++ = 'e';
    end = std::to_chars(end, text + count + kExponentRoom, exponent).ptr;
    auto parsed = std::from_chars(text, end, value);
    if (parsed.ec == std::errc::result_out_of_range) {
      // Out of range below rounds to zero; above, the value cannot be held.
      if (static_cast<int64_t>(count) + exponent > 0) return std::nullopt;
      value = 0.0;
    } else if (parsed.ec != std::errc()) {
      return std::nullopt;
    }
  }
  return negative ? -value : value;
}

void readTextField(std::string_view field, std::span<char> target) {
  if (field.size() >= target.size()) {
    std::memcpy(target.data(), field.data() + (field.size() - target.size()), target.size());
    return;
  }
  std::memcpy(target.data(), field.data(), field.size());
  std::fill(target.begin() + static_cast<std::ptrdiff_t>(field.size()), target.end(), ' ');
}

}  // namespace zv
