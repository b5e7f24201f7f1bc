#include "exchange/number_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>

namespace zv {

void appendShortest(std::string& out, double value) {
  if (std::isnan(value)) {
    out += "nan";
    return;
  }
  std::array<char, 32> buffer{};
  const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  out.append(buffer.data(), written.ptr);
}

bool readNumberText(std::string_view text, double& value) {
  // from_chars takes a minus but not a plus; "+-1" stays refused.
  std::string_view digits = text;
  if (!digits.empty() && digits.front() == '+') {
    digits.remove_prefix(1);
    if (!digits.empty() && digits.front() == '-') return false;
  }
  if (digits.empty()) return false;
  const char* first = digits.data();
  const char* last = first + digits.size();
  double parsed = 0.0;
  const auto [end, ec] = std::from_chars(first, last, parsed, std::chars_format::general);
  if (end != last) return false;
  if (ec == std::errc::result_out_of_range) {
    // The text is a well-formed number too large or too small for a double; strtod rounds it
    // to the infinity or the zero (or the smallest subnormal) the reading stands for. The
    // program never changes the numeric locale, so strtod reads the point as from_chars does.
    const std::string copy(digits);
    parsed = std::strtod(copy.c_str(), nullptr);
  } else if (ec != std::errc{}) {
    return false;
  }
  // The NaN of the text "nan": one value, so that a NaN written and read back keeps its bits.
  if (std::isnan(parsed)) parsed = std::copysign(std::numeric_limits<double>::quiet_NaN(), parsed);
  value = parsed;
  return true;
}

}  // namespace zv
