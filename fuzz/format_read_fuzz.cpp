// formatRead and the field readers over arbitrary record text: every input gives Ok, EndOfFile or
// Error, never a read outside the record or a crash. Also: a finite double written with 17
// significant digits reads back bit for bit.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "format/edit_fields.h"
#include "format/formatter.h"

namespace {

using zv::Format;
using zv::FormatTarget;
using zv::ReadResult;

// Splits the text into records at line ends.
std::vector<std::string> recordsOf(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

void check(bool condition) {
  if (!condition) std::abort();
}

void readWith(const Format& format, std::string_view text, std::span<const FormatTarget> targets) {
  zv::StringRecordSource source(recordsOf(text));
  ReadResult result = zv::formatRead(source, format, targets);
  check(result == ReadResult::Ok || result == ReadResult::EndOfFile || result == ReadResult::Error);
}

void roundTrip(const uint8_t* data, size_t size) {
  if (size < sizeof(double)) return;
  double value;
  std::memcpy(&value, data, sizeof value);
  if (!std::isfinite(value)) return;
  static const Format write("(1PE26.16)");
  static const Format read("(E26.16)");
  std::string line = zv::formatLine(write, {value}, 26);
  check(line.size() == 26 && line.find('*') == std::string::npos);
  zv::StringRecordSource source({line});
  double back = 0.0;
  FormatTarget target = &back;
  check(zv::formatRead(source, read, {&target, 1}) == ReadResult::Ok);
  check(std::memcmp(&back, &value, sizeof value) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

  // The kinds of format the program reads with, chosen by the first byte.
  static const Format kHeader("(4I8,A8)");
  static const Format kValues("(5E16.9)");
  static const Format kFixed("(2F16.8,1PE16.4,1PD12.3)");
  static const Format kCard("(9A8)");
  static const Format kMixed("(A3,I5/(2F8.3,1X,D10.2))");
  static const Format kRepeated("(2I4/(12I6))");
  static const Format kShortFields("(I2.2,A1,I2.2,A1,I2.2,3X,A)");

  int16_t narrow[12] = {};
  int32_t wide[12] = {};
  double real[12] = {};
  char name[8][8];
  char longText[200];
  std::vector<FormatTarget> targets;
  switch (data[0] % 8) {
    case 0:
      targets = {&narrow[0], &narrow[1], &wide[0], &wide[1], std::span<char>(name[0])};
      readWith(kHeader, text, targets);
      break;
    case 1:
      for (double& r : real) targets.push_back(&r);
      readWith(kValues, text, targets);
      break;
    case 2:
      targets = {&real[0], &real[1], &real[2], &real[3]};
      readWith(kFixed, text, targets);
      break;
    case 3:
      for (auto& n : name) targets.push_back(std::span<char>(n));
      targets.push_back(std::span<char>(longText));
      readWith(kCard, text, targets);
      break;
    case 4:
      targets = {std::span<char>(name[0]), &wide[0]};
      for (int i = 0; i < 9; ++i) targets.push_back(&real[i]);
      readWith(kMixed, text, targets);
      break;
    case 5:
      for (int i = 0; i < 12; ++i) targets.push_back(i % 2 ? FormatTarget(&narrow[i]) : &wide[i]);
      readWith(kRepeated, text, targets);
      break;
    case 6:
      targets = {&narrow[0], std::span<char>(name[0], 1), &wide[0], std::span<char>(name[1], 1),
                 &narrow[1], std::span<char>(longText)};
      readWith(kShortFields, text, targets);
      break;
    default: {
      // The field readers on their own, with the item's decimals and scale from the input.
      int32_t decimals = size > 1 ? data[1] % 20 : 0;
      int32_t scale = size > 2 ? data[2] % 5 - 2 : 0;
      auto real = zv::readRealField(text, decimals, scale);
      auto integer = zv::readIntegerField(text, INT32_MIN, INT32_MAX);
      check(!integer || (*integer >= INT32_MIN && *integer <= INT32_MAX));
      (void)real;
      // Arbitrary format texts only parse: a malformed one must be refused, not crash.
      Format format(text);
      (void)format.valid();
      break;
    }
  }
  roundTrip(data + 1, size - 1);
  return 0;
}
