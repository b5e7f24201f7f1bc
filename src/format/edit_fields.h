#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

// The fields of a format one value at a time: how a number or text is laid out in w columns and
// how it is read back from them. formatWrite and formatRead walk the format and call these.
namespace zv {

// Output. Each fills exactly field.size() characters, right-aligned and blank on the left; a number
// that does not fit becomes asterisks across the field.

void fillAsterisks(std::span<char> field);
// Iw.m: at least minDigits digits (leading zeros added; -1 when the item has no m, which means 1;
// 0 writes a zero as blanks only), the minus sign directly before the first digit.
void writeIntegerField(std::span<char> field, int32_t minDigits, int64_t value);
// Fw.d: correctly rounded to `decimals` decimals. The 0 before the point is left out only when the
// field has no room for it.
void writeFixedField(std::span<char> field, int32_t decimals, double value);
// Ew.d and Dw.d under scale factor `scale`: with scale 0 the mantissa is 0.ddd (the 0 left out when
// there is no room), with scale 1 it is d.ddd; correctly rounded. The exponent is `letter`, its
// sign and two digits, or its sign and three digits without the letter beyond 99.
void writeExponentField(std::span<char> field, int32_t decimals, int32_t scale, char letter,
                        double value);
// Aw: the first w characters of a longer value, else the value right-aligned.
void writeTextField(std::span<char> field, std::string_view value);

// Input. `field` holds exactly the item's columns; columns past the end of the record are given as
// blanks. Blanks are ignored; an all-blank field is 0. Anything that is not a number gives nullopt.

// Iw: an optional sign and digits; a value outside [minimum, maximum] gives nullopt.
std::optional<int64_t> readIntegerField(std::string_view field, int64_t minimum, int64_t maximum);
// Fw.d, Ew.d, Dw.d: an optional sign, digits with at most one point, an optional exponent written
// with E, D or a bare sign (either case), or Inf, Infinity, NaN. Without a point the last
// `decimals` digits are decimals; without an exponent the value is divided by 10^scale. A value
// too large for a double gives nullopt; one too small becomes 0. The digits are converted exactly.
std::optional<double> readRealField(std::string_view field, int32_t decimals, int32_t scale);
// A and Aw: when the field is at least as long as the target, its last characters fill the target;
// otherwise the field fills the start of the target and the rest is blank.
void readTextField(std::string_view field, std::span<char> target);

}  // namespace zv
